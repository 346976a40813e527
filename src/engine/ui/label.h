// A text label: font size, colour, alignment, line breaks ("\n") and inline colour markup.
//
// With wordWrap, each line breaks at spaces to fit the label's width (a word wider than the
// label breaks between code points); colour runs keep their colour across a break.
//
// With shrinkToFit (and no wrapping), a line wider than the label is drawn at the font size that
// fits its width, so a long name or price never runs out of its button.
//
// Markup: "[RRGGBB]" starts text in that colour, "[-]" goes back to the colour before it; the
// colours nest. Anything else in brackets is shown as typed. Text from players or the server is
// set with SetPlainText (or with supportEncoding off): then brackets are never read as markup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/widget.h"

namespace engine {

// Splits the text into lines and colour runs; base is the colour outside any markup.
std::vector<TextLine> ParseMarkup(std::string_view text, Color base, bool encoding);
// The same, written over `out`: its lines, runs and strings are reused where they fit.
void ParseMarkupInto(std::string_view text, Color base, bool encoding, std::vector<TextLine>& out);
// Breaks each line greedily to fit width at fontSize.
std::vector<TextLine> WrapLines(const std::vector<TextLine>& lines, float width, int fontSize);

class Label : public Widget {
  public:
    // text
    const std::string& text() const { return text_; }
    // Copied into the label's own text, whose room is kept: a text typed out letter by letter
    // allocates only while it outgrows it.
    void SetText(std::string_view t);
    void SetPlainText(std::string_view t);  // shown exactly as typed
    // Typed out: only the first `bytes` of the laid-out text are drawn (its markup aside), each
    // where the whole text puts it. The text is laid out once, whatever part of it shows; all of
    // it by default, and again with every SetText.
    void SetShownBytes(size_t bytes) { shownBytes_ = bytes; }
    size_t shownBytes() const { return shownBytes_; }
    static constexpr size_t kAllShown = DrawItem::kAllShown;
    bool supportEncoding() const { return encoding_; }
    void SetSupportEncoding(bool on);

    // look
    int fontSize = 24;                                   // local units
    TextAlignment alignment = TextAlignment::Automatic;  // Automatic follows the pivot
    TextAlignment resolvedAlignment() const;
    bool wordWrap = false;  // to width(), measured with MeasureText
    bool shrinkToFit = false;
    // The size the text is drawn at: fontSize, or smaller when shrinkToFit needs it (at least 8).
    int drawnFontSize() const;

    // The parsed (and wrapped) lines in the current colour; cached until the text, mode, colour,
    // wrapping, width or text measure change.
    std::shared_ptr<const std::vector<TextLine>> lines() const;
    // Room for a one-line text laid out ahead of the first (a pooled label shown mid-run lays its
    // texts out without allocating).
    void PrepareLines() const;
    // A text this label will be given later (a message shown mid-run), laid out now and kept with
    // the label: SetText to it then takes these lines, and its frame lays nothing out. Laid out
    // again, ahead of its use, when the label's look or the text measure changes (preparedLines).
    void PrepareText(std::string_view text);
    // The prepared texts' lines as they stand now (for the renderer to make their pictures ahead).
    template <class Fn>
    void ForEachPreparedLines(Fn&& fn) const {
        for (Prepared& p : prepared_) fn(*CurrentLines(p));
    }

    void Fill(DrawList& out, Color finalColor) const override;

  private:
    struct Prepared {
        std::string text;
        std::shared_ptr<std::vector<TextLine>> lines;
        bool encoding = true;
        Color color;
        bool wrap = false;
        int width = 0;
        uint64_t measure = 0;
    };
    mutable std::vector<Prepared> prepared_;
    // Laid out for the label's look of now, in place unless a draw list still holds them.
    const std::shared_ptr<std::vector<TextLine>>& CurrentLines(Prepared& p) const;
    void LayOut(std::string_view text, Color base, bool wrap, std::vector<TextLine>& out) const;
    Color BaseColor() const { return {color.r, color.g, color.b, 1}; }
    bool Wraps() const { return wordWrap && width() > 0; }

    std::string text_;
    bool encoding_ = true;
    size_t shownBytes_ = kAllShown;
    mutable std::shared_ptr<std::vector<TextLine>> lines_;
    // the lines before, once the frame's draw list lets them go: the next text is laid out in them
    mutable std::shared_ptr<std::vector<TextLine>> spareLines_;
    mutable bool linesStale_ = true;  // the text or mode changed since lines_ was laid out
    mutable Color linesColor_;
    mutable bool linesWrap_ = false;
    mutable int linesWidth_ = 0;
    mutable uint64_t linesMeasure_ = 0;
    // the fitted size, for these lines, font size, width and measure
    mutable int fitted_ = 0;
    mutable uint64_t linesBuilt_ = 0;  // counts the rebuilds of lines_
    mutable uint64_t fittedLines_ = 0;
    mutable int fittedFor_ = 0, fittedWidth_ = 0;
    mutable uint64_t fittedMeasure_ = 0;
};

}  // namespace engine
