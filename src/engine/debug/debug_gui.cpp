#include "engine/debug/debug_gui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <exception>

#include "engine/debug/debug_screen.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

namespace {
constexpr float kWindowWidth = 440;
constexpr float kWindowHeight = 560;
constexpr float kCascade = 30;  // each further screen's window starts this much lower and to the right
}  // namespace

DebugGUI::DebugGUI() {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no window layout file
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The font atlas is built here so that frames can be laid out without a backend; a drawing
    // backend makes its texture from the same atlas.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// The engine removes its systems after every object, so every screen has closed by now.
DebugGUI::~DebugGUI() {
    ImGui::DestroyContext(context_);
}

void DebugGUI::Use() const {
    ImGui::SetCurrentContext(context_);
}

// ---- screens

void DebugGUI::Open(DebugScreen* screen) {
    if (screen && !IsOpen(screen)) screens_.push_back(screen);
}

void DebugGUI::Close(DebugScreen* screen) {
    screens_.erase(std::remove(screens_.begin(), screens_.end(), screen), screens_.end());
}

bool DebugGUI::IsOpen(const DebugScreen* screen) const {
    return std::find(screens_.begin(), screens_.end(), screen) != screens_.end();
}

// ---- the frame

void DebugGUI::BeforeRender() {
    if (screens_.empty()) {
        // Nothing to lay out: no frame at all, and nothing left to draw.
        drew_ = false;
        lastRects_.clear();
        labels_.clear();
        return;
    }
    Use();
    ImGuiIO& io = ImGui::GetIO();
    // The interface runs on real time: a paused or slowed game still gets a working screen.
    const float dt = Time::unscaledDeltaTime();
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    if (backend_) {
        backend_->NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    }
    ImGui::NewFrame();
    rects_.clear();
    labelsNow_.clear();
    // A screen may close another (or itself) while it lays out: walk a copy.
    const std::vector<DebugScreen*> screens = screens_;
    for (size_t i = 0; i < screens.size(); ++i) {
        DebugScreen* screen = screens[i];
        if (!IsOpen(screen)) continue;
        const float offset = kCascade * static_cast<float>(i);
        ImGui::SetNextWindowPos(ImVec2(10 + offset, 10 + offset), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(kWindowWidth, kWindowHeight), ImGuiCond_FirstUseEver);
        const std::string title = screen->Title();
        ImGui::Begin((title + "##screen" + std::to_string(screen->creationOrder())).c_str());
        ImGui::PushID(screen);
        scrollDepth_ = 0;
        try {
            screen->OnGUI(*this);
        } catch (const std::exception& e) {
            Debug::LogError("[DebugGUI] " + title + ": " + e.what());
        } catch (...) {
            Debug::LogError("[DebugGUI] " + title + ": unknown exception");
        }
        // A screen that threw (or forgot) leaves its scroll views open: close them for it.
        while (scrollDepth_ > 0) EndScrollView();
        ImGui::PopID();
        ImGui::End();
    }
    ImGui::Render();
    lastRects_.swap(rects_);
    labels_.swap(labelsNow_);
    drew_ = true;
    ++frames_;
}

ImDrawData* DebugGUI::DrawData() const {
    if (!drew_) return nullptr;
    Use();
    return ImGui::GetDrawData();
}

// ---- widgets

void DebugGUI::Record(const std::string& label) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    rects_.emplace(label, DebugRect{min.x, min.y, max.x, max.y});  // the first of a label wins
}

void DebugGUI::Label(const std::string& text) {
    ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
    labelsNow_.push_back(text);
}

bool DebugGUI::TextField(const std::string& label, std::string& text) {
    // A click selects the whole text, so typing replaces it.
    const bool changed = ImGui::InputText(label.c_str(), &text, ImGuiInputTextFlags_AutoSelectAll);
    Record(label);
    return changed;
}

bool DebugGUI::Button(const std::string& label) {
    const bool pressed = ImGui::Button(label.c_str());
    Record(label);
    return pressed;
}

void DebugGUI::SameLine() {
    ImGui::SameLine();
}

void DebugGUI::BeginScrollView(const std::string& id, float height) {
    ImGui::BeginChild(id.c_str(), ImVec2(0, height), true, ImGuiWindowFlags_HorizontalScrollbar);
    ++scrollDepth_;
}

void DebugGUI::EndScrollView() {
    if (scrollDepth_ == 0) return;
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    --scrollDepth_;
}

// ---- input

void DebugGUI::MouseMove(float x, float y) {
    Use();
    ImGui::GetIO().MousePos = ImVec2(x, y);
}

void DebugGUI::MouseButton(bool down) {
    Use();
    ImGui::GetIO().MouseDown[0] = down;
}

void DebugGUI::TypeText(const std::string& utf8) {
    Use();
    ImGui::GetIO().AddInputCharactersUTF8(utf8.c_str());
}

// ---- queries

std::optional<DebugRect> DebugGUI::ItemRect(const std::string& label) const {
    const auto it = lastRects_.find(label);
    if (it == lastRects_.end()) return std::nullopt;
    return it->second;
}

bool DebugGUI::WantsMouse() const {
    if (screens_.empty()) return false;
    Use();
    return ImGui::GetIO().WantCaptureMouse;
}

bool DebugGUI::WantsKeyboard() const {
    if (screens_.empty()) return false;
    Use();
    return ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput;
}

}  // namespace engine
