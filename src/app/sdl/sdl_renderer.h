// The SDL2 renderer: draws the frame's draw list (widgets and scene renderers: textured and flat
// quads, text) back to front in its order (render queue, panel depth, widget depth, creation),
// into a window or, headless, into an RGBA surface through SDL's software renderer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sdl/text_cache.h"
#include "engine/math.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/ui/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Color;

namespace engine {
class Component;
struct Affine2D;
struct DrawItem;
}

namespace zvsdl {

// A headless drawing target: an RGBA surface and the software renderer drawing into it.
class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Where a picture is opaque: per row, its runs of fully opaque texels. A copy from a rectangle
// opaque throughout needs no blending (the software renderer's blended and scaled copies are many
// times slower than plain ones, and give the same pixels there).
class OpaqueRuns {
  public:
    void Build(const uint8_t* rgba, int width, int height);
    // Every texel of the rectangle (texels, rows down) is opaque; false for one outside the picture.
    bool Covers(int x, int y, int w, int h) const;

  private:
    int width_ = 0;
    std::vector<uint32_t> rowStart_;               // per row, its first run in runs_; one more at the end
    std::vector<std::pair<int, int>> runs_;        // [begin, end) texels
};

class SdlRenderer : public engine::Renderer {
  public:
    // Draws with the given SDL renderer (not owned); present: show each frame (windows).
    SdlRenderer(SDL_Renderer* renderer, std::string fontFile, bool present);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Render() override;
    void Prepare(const std::shared_ptr<engine::Texture>& texture) override {
        if (Uploaded* u = TextureFor(texture)) u->ahead = true;  // the next scene's, not carried into it
    }
    // The scene's labels are warmed at the next frame's drawing, once its starts have set it up; a
    // scene prepared ahead of its load (the menu after the splash) opens under a cover that draws
    // little, so its labels are warmed a share a frame from its second frame on instead (see
    // kWarmRastersPerFrame). The pictures the scene before left here and this one has not used by
    // kCarriedKeepFrames frames after it loaded are let go then (see LetGoCarried).
    void SceneLoaded() override;
    // The scene gone, its kept screen, the layers made of its pictures (their textures stay as
    // spares within their budget) and the large pictures it left undrawn go before the next
    // scene's pictures are read.
    void SceneLeft() override;
    // Once the part under those panels holds still, it is kept as a screen of its own (the kept
    // screen may reach higher above it, and break without the part being drawn again), and the
    // large pictures only that part draws are let go: read again from their files if it changes.
    void HoldStillUnder(int panelDepth) override;

    // The last frame's pixels (RGBA, rows top to bottom) and a PNG of them. A window's shown
    // frame cannot be read back, so it is drawn once more, unshown, first.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
    bool SaveScreenshot(const std::string& file);

    engine::Color clearColor = engine::Color::black();
    std::function<void()> overlay;  // drawn over each frame before it is shown (the debug interface)
    TextCache& text() { return text_; }
    int drawnItems() const { return drawn_; }  // items drawn in the last frame
    size_t texturesHeld() const { return textures_.size(); }  // renderer copies of pictures
    bool holds(const engine::Texture& t) const { return textures_.count(&t) > 0; }  // a copy of it
    size_t textureBytes() const;  // what those copies hold, 4 bytes a texel
    int bakedLayers() const;                    // layers held ready at their drawn size
    int layerTexturesMade() const { return layerTexturesMade_; }  // textures made for them so far
    int layersBaked() const { return layersBaked_; }  // layers drawn into their textures so far
    size_t bakedBytes() const { return bakedBytes_; }  // the layers' and their spares' textures
    int layerSheets() const;  // sheets held for small layers
    int reusedItems() const { return reused_; }  // items of the last frame copied from the one before
    size_t keptBytes() const {  // the kept screen's and the held part's
        return size_t(keptW_) * size_t(keptH_) * 4 * ((kept_ ? 1 : 0) + (held_ ? 1 : 0));
    }
    bool holdsStill() const { return held_ && heldItems_ > 0; }  // a held part is kept
    // A window keeps showing its last frame while the next would be the same: nothing is drawn or
    // shown then. Redraw() has the next frame drawn and shown all the same (the window was
    // exposed or resized); shownLast() says whether the last frame was shown.
    void Redraw() { redraw_ = true; }
    bool shownLast() const { return shownLast_; }
    int filledQuads() const { return filled_; }  // quads of one colour drawn as fills in the last frame
    int mirroredByHand() const { return mirroredByHand_; }  // mirrored layers written by MirrorByHand so far
    int blendedByHand() const { return handBlended_; }  // scaled blends written by BlendScaled in the last frame
    bool clearedLast() const { return cleared_; }  // the last frame was cleared before its items
    // The most the layers and their spares may hold; the layer unused longest makes way.
    void SetBakeBudget(size_t bytes) { bakeBudget_ = bytes; }

    // A layer drawn the same way this many frames in a row is made once at its drawn size, its
    // tint in it; one unused this many frames is dropped.
    static constexpr int kBakeAfterFrames = 2;
    static constexpr int64_t kBakeKeepFrames = 30;
    static constexpr int64_t kPieceKeepFrames = 600;  // a small piece: little memory, and met again
    static constexpr int kSmallLayerArea = 256 * 256;  // kept as long as a piece
    // A text's layer goes well before the text cache can drop its picture, so a picture made
    // later at the same address never meets it.
    static constexpr int64_t kTextBakeKeepFrames = 10;
    static_assert(kTextBakeKeepFrames < TextCache::kBusyKeepFrames);
    static constexpr size_t kBakeMaxBytes = 12u << 20;  // about four screens
    // What a copy costs the software renderer, in ns: one that scales or tints as it blends takes
    // SDL's per-texel path, a layer at its drawn size a plain blended copy; finding the layer and
    // keeping it costs a little whatever its size. A layer is made when it saves more than that.
    static constexpr int kSlowCopyNsPerTexel = 17;
    static constexpr int kLayerCopyNsPerTexel = 4;
    static constexpr int kLayerUpkeepNs = 400;
    static constexpr bool BakePays(int texels) {
        return texels * (kSlowCopyNsPerTexel - kLayerCopyNsPerTexel) > kLayerUpkeepNs;
    }
    // A mirrored picture, or a layer cut by the screen's edge, is copied from a piece of its whole
    // picture at its drawn size when the piece is at most this big (texels).
    static constexpr int kWholeLayerMaxArea = 256 * 256;
    // Texts a scene's labels show, drawn when it loads up to this many bytes.
    static constexpr size_t kWarmTextBytes = 1u << 20;
    // A scene prepared ahead has its labels warmed over its first frames: a frame goes on warming
    // while it has rasterised fewer than this (the last may add a size's number glyphs).
    static constexpr int kWarmRastersPerFrame = 40;
    bool warming() const { return warmNext_ < warmJobs_.size(); }  // a share is left for the next frames
    int uploads() const { return uploads_; }                       // pictures copied in so far
    static constexpr int kWarmNumberMaxSize = 64;  // pixels: number glyphs made ahead up to it
    // A picture still held (a run keeps the menus' backdrop and cover for its end) but not drawn
    // this long after a scene loaded waits in its file, not here, until it is drawn again.
    static constexpr int64_t kCarriedKeepFrames = 60;
    // A large one the new scene did draw (the cover that opens a run) waits in its file too once it
    // has not been drawn this long: a run's end draws it again, minutes later if ever.
    static constexpr int64_t kCarriedIdleFrames = 120;
    static constexpr size_t kCarriedIdleMinBytes = 1u << 20;

  private:
    // The pixel size a text is rasterised at, and the local units of one of its pixels.
    static int TextPixels(int fontSize, const engine::Affine2D& world, const engine::Component* source, float& unit);
    // Every label of the scene, hidden ones and pooled ones too: warmed now, or listed for the
    // frames after (WarmShare).
    void WarmTexts(bool later);
    void WarmShare();
    bool warmTexts_ = false;
    bool warmLater_ = false;
    struct WarmJob {
        int px = 0;
        std::string text;         // empty or a number: the size's number glyphs
        bool labelText = false;   // one of a label's texts, within kWarmTextBytes
        bool labelStart = false;  // its label's first: the budget is looked at
    };
    std::vector<WarmJob> warmJobs_;
    size_t warmNext_ = 0;
    bool warmSkipping_ = false;  // the label being warmed is past the budget
    int uploads_ = 0;
    void Draw(const engine::DrawItem& item);
    static bool HasArea(const engine::DrawItem& item);  // a quad of no size draws nothing
    void DrawText(const engine::DrawItem& item);
    // opaque: where the texture is opaque, when known
    struct Uploaded;
    // up: the uploaded picture the texture is, when it is one; text: one of the text cache's
    void Quad(SDL_Texture* tex, const engine::Vector2 (&corners)[4], const engine::Vector2 (&uv)[4],
              engine::Color c, Uploaded* up = nullptr, bool text = false);

    struct Uploaded {
        std::weak_ptr<engine::Texture> source;
        SDL_Texture* texture = nullptr;
        OpaqueRuns opaque;
        // Every texel the same (a shade, a square): drawn as a fill of that colour, which blends
        // in a fraction of a tinted copy's time and gives its pixels.
        bool flat = false;
        uint8_t flatColor[4] = {0, 0, 0, 0};
        bool opaqueAll = false;  // every texel opaque
        bool readable = false;   // its texels can be read where it is kept (see BlendScaled)
        size_t bytes = 0;       // the copy's texels, 4 bytes each (a flat picture's is one texel)
        int64_t lastUsed = -1;  // the frame it was last drawn or prepared in
        bool carried = false;   // made for a scene before this one
        bool ahead = false;     // handed over for the scene loaded next
    };
    using Copies = std::map<const engine::Texture*, Uploaded>;
    // The frame's first items cover the whole screen with opaque copies (the road): the clear
    // they would hide is not drawn.
    bool CoveredBy(const std::vector<engine::DrawItem>& items, size_t start);
    // A flat picture's quad at dst, tinted: the fill SDL's copy of it would come to.
    void FillFlat(const Uploaded& up, const SDL_Rect& dst, const SDL_Color& tint);
    // An untinted copy scaled from src to dst and blended, written straight into a software target's
    // pixels, texel for texel and rounded as SDL's own scaled blend: that one reads and blends every
    // texel, clear and opaque alike, at several times the cost (a screen-sized cover takes most of a
    // frame). False where it cannot (another target, a clip, a picture whose texels it cannot read):
    // SDL copies it then.
    bool BlendScaled(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst);
    // A picture whose texels SDL's software renderer lends (a streaming RGBA32 texture), and its size.
    static bool Lendable(SDL_Texture* tex, int& w, int& h);
    // A mirrored layer written by hand into its texture, row by row: the texels SDL's own mirrored
    // copy gives (the source scaled by nearest texels as SDL steps through them, tinted as SDL
    // rounds, then mirrored), without the pictures that copy makes for itself each time. False
    // where it cannot (a picture whose texels it cannot read, a layer wider than its row).
    bool MirrorByHand(SDL_Texture* source, const SDL_Rect& src, SDL_Texture* layer, const SDL_Rect& at, int flip,
                      uint32_t color);
    std::vector<uint32_t> mirrorRow_;  // one row of a layer written by hand
    int mirroredByHand_ = 0;
    Uploaded* TextureFor(const std::shared_ptr<engine::Texture>& tex);
    // A picture whose copy TextureFor can make again: from its file, or from the pixels it keeps.
    static bool MadeAgain(const std::shared_ptr<engine::Texture>& tex) {
        return tex && (!tex->rgba.empty() || !tex->path.empty());
    }
    void ForgetUnheld();  // the copies of textures nobody holds any more
    Copies::iterator DropCopy(Copies::iterator it);  // a copy and the layers baked from it
    // The copies not drawn or prepared since the scene loaded, of pictures that can be made
    // again: from their file (TextureFor reads it again), or from the pixels a picture made in
    // memory keeps.
    // idle: only the large ones not drawn for kCarriedIdleFrames
    void LetGoCarried(bool idle = false);
    int64_t sceneFrame_ = 0;
    bool carriedSweep_ = false;

    // Layers drawn scaled or tinted and blended, each the same way frame after frame (dimmed
    // overlays, popup windows, a flash held still, car shadows, the HUD's panels), copied 1:1 from
    // a texture made at their drawn size: SDL's software copy that scales, tints and blends at
    // once is many times slower than a plain blended one (software renderers only). A fixed
    // table, so a steady frame allocates nothing.
    struct Bake {
        SDL_Texture* source = nullptr;  // none: a free slot
        int sx = 0, sy = 0, sw = 0, sh = 0, w = 0, h = 0;
        uint32_t color = 0;
        int flip = 0;                    // SDL_RendererFlip made in; above it, the way a piece is drawn
        SDL_Texture* texture = nullptr;  // none yet: a candidate; the layer is its top-left w x h
        int tw = 0, th = 0;              // the texture's own size
        int64_t lastFrame = -1;
        int streak = 0;  // frames in a row it was drawn
        bool piece = false;  // kept kPieceKeepFrames, whatever its size
        bool text = false;   // of a text cache picture: kept kTextBakeKeepFrames
        int sheet = -1;      // the sheet it lies in, none: a texture of its own
        int cx = 0, cy = 0, cw = 0, ch = 0;  // its cells there
        // where the layer starts in its texture
        int ox() const { return cx * kSheetCell; }
        int oy() const { return cy * kSheetCell; }
    };
    // Made once drawn `after` frames in a row; also small pieces at their source size, flipped or
    // tinted (see Quad). at: where the layer starts in the texture returned.
    SDL_Texture* BakedLayer(SDL_Texture* source, const SDL_Rect& src, int w, int h, uint32_t color, int flip,
                            int after, SDL_Rect& at, bool piece = false, bool text = false);
    void DropBakes(const SDL_Texture* source);  // all, for none
    void Release(Bake& bake);  // its cells, or its texture kept for another layer when there is room
    // Lets go of the made layers of the same picture, drawn otherwise, that were not drawn this
    // frame or the one before: the earlier steps of a tween, a state left behind.
    void ReleaseSuperseded(const Bake& made);
    bool EvictOldest();  // the made layer unused longest, unused for two frames; false for none
    std::array<Bake, 192> bakes_{};
    // Small layers share sheets: textures cut into square cells, a layer taking a rectangle of
    // them. Cells let go hold a layer of any shape at once, so a layer first seen mid-run (a
    // shadow, a piece at a new size) lies where the earlier layers were and no texture is made
    // for it. A budget too small for several sheets keeps every layer in a texture of its own.
    static constexpr int kSheetCell = 32;
    static constexpr int kSheetCells = 16;  // a row of cells is a 16-bit mask
    static constexpr int kSheetSize = kSheetCell * kSheetCells;
    static constexpr size_t kSheetBytes = size_t(kSheetSize) * kSheetSize * 4;
    static constexpr int kSheetLayerMaxArea = 256 * 320;
    static constexpr size_t kEmptySheetsKept = 2;  // let go beyond these
    struct Sheet {
        SDL_Texture* texture = nullptr;
        std::array<uint16_t, kSheetCells> rows{};  // its taken cells, a bit each
        int layers = 0;
    };
    std::array<Sheet, 12> sheets_{};
    bool SheetFits(int w, int h) const;
    // Cells for the layer, in a sheet made for it if none has room and the budget allows; false
    // when neither can be.
    bool TakeCells(Bake& b, int w, int h);
    static bool PlaceIn(const Sheet& sheet, int cw, int ch, int& cx, int& cy);
    void FreeCells(Bake& b);
    bool DropEmptySheet();  // one sheet holding no layer; false for none
    void DestroySheet(Sheet& sheet);
    // One texture for scaled copies drawn in two steps (see Quad), grown as needed up to about
    // this many texels; none for a larger one.
    static constexpr int kScratchMaxArea = 512 * 512;
    SDL_Texture* Scratch(int w, int h);
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
    // Textures of layers let go, for the next layers that fit in them.
    struct Spare {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    static constexpr int kSpareStep = 32;  // new layer textures are made in steps of this
    static constexpr size_t kSpareSlack = 64 * 64;
    static constexpr size_t kSpareMaxBytes = 2u << 20;
    SDL_Texture* TargetFor(int w, int h, int& tw, int& th);
    static int RoundUp(int n);
    void DestroySpare(Spare& spare);
    Spare* LargestSpare();  // none when there is none
    std::array<Spare, 48> spares_{};
    size_t bakedBytes_ = 0;  // layers' and spares' textures
    size_t spareBytes_ = 0;
    size_t bakeBudget_ = kBakeMaxBytes;
    int layerTexturesMade_ = 0;
    int layersBaked_ = 0;

    // A frame whose first items are drawn as in the frame before (a paused run under its result
    // screen, a still menu under a popup) starts from a copy of the screen as those items left it.
    // Software renderers only: reading a frame back is cheap there.
    static constexpr int kReuseMinItems = 4;
    static constexpr int64_t kReuseRetakeFrames = 10;  // a longer still prefix is kept at most this often
    void KeepScreen(size_t items);
    bool software_ = false;
    SDL_Surface* surface_ = nullptr;  // a software target's pixels, when drawn into one
    std::vector<uint64_t> prefix_;      // this frame: a hash of its items up to each one
    std::vector<uint64_t> lastPrefix_;  // the frame before's
    SDL_Texture* kept_ = nullptr;       // the screen after keptItems_ items
    size_t keptItems_ = 0;
    uint64_t keptHash_ = 0;
    int keptW_ = 0, keptH_ = 0;
    int64_t keptFrame_ = -1000;
    // The part held still (see HoldStillUnder): the screen after its heldItems_ items, kept apart
    // from the kept screen, which may reach higher and break without the part being drawn again.
    std::optional<int> holdUnder_;  // the panel depth the held part lies under
    SDL_Texture* held_ = nullptr;
    size_t heldItems_ = 0;
    uint64_t heldHash_ = 0;
    // The leading items under the held panels when they are still since the frame before and
    // enough to keep; 0 otherwise.
    size_t HeldItems(const std::vector<engine::DrawItem>& items, size_t still) const;
    // The large copies drawn only by the first `under` items, which the held screen now shows.
    void LetGoHeld(const std::vector<engine::DrawItem>& items, size_t under);
    // The target's pixels into a screen-sized texture, made when there is none of this size.
    bool Snapshot(SDL_Texture*& into);
    void DestroyScreens();  // the kept and held screens
    void LetGoKept();       // those, and the hold
    int reused_ = 0;
    // The frame on screen: its hash, and its pictures held so that none of their addresses is
    // taken by a new picture while the hash stands for it.
    uint64_t shownHash_ = 0;
    std::vector<std::shared_ptr<engine::Texture>> shownTextures_;
    bool redraw_ = true;
    bool shownLast_ = false;
    int filled_ = 0;
    int handBlended_ = 0;
    bool cleared_ = false;
    SDL_Renderer* renderer_;
    bool present_;
    TextCache text_;
    std::vector<TextCache::Glyph> glyphs_;  // the run being drawn
    std::array<engine::QuadPiece, 9> pieces_;  // the quad being drawn
    Copies textures_;
    int outW_ = 0;
    int outH_ = 0;
    int drawn_ = 0;
    int64_t frames_ = 0;
};

}  // namespace zvsdl
