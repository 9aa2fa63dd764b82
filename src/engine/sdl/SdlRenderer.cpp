/*
 * Walks the scene tree and turns its images and labels into painter calls. draw fits the letterbox
 * and opens the painter's frame, visit carries placement and opacity down from parent to child,
 * and drawImage and drawText project rectangles in local units to quads on the screen. The order
 * of the walk is the order of painting, so later objects cover earlier ones. The sprite library is
 * held only while draw runs, and the drawing helpers depend on it.
 */
#include "engine/sdl/SdlRenderer.h"

#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/Image.h"
#include "engine/SceneTree.h"
#include "engine/SpriteLibrary.h"
#include "engine/TextLabel.h"
#include "engine/TextMarkup.h"
#include "engine/TextStyle.h"
#include "engine/sdl/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace velmora::engine {

namespace {

// Clamped before the cast, since a share of 1.2 would give 306 and wrap round to 50 in a byte. A
// share of 0.5 becomes 128.
Uint8 channel(float share) {
    return static_cast<Uint8>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f));
}

// Text is rendered at the exact size while a label is drawn at its own scale, and at a
// size from a ladder of steps of about 9 % while it is being scaled, so a label that
// grows or shrinks in an animation reuses a few renderings instead of making one a frame.
int textPixelSize(float exact, bool atOwnScale) {
    if (atOwnScale) {
        return static_cast<int>(std::lround(exact));
    }
    // Rounds to the nearest eighth of a doubling. An exact size of 30 has log2 4.907, which goes
    // to 4.875 and gives 29 pixels; 28.5 gives 29 as well, while 31 goes up to 32. The size must
    // be above zero, which drawText ensures by leaving out small text first.
    const float step = std::round(std::log2(exact) * 8.0f) / 8.0f;
    return static_cast<int>(std::lround(std::exp2(step)));
}

} // namespace

void SdlRenderer::draw(const SceneTree& scene, const SpriteLibrary& sprites) {
    mStatistics = {};
    const SDL_Point output = mPainter.outputSize();
    const Vector2 canvas =
        sceneCanvasSize(scene, {static_cast<float>(output.x), static_cast<float>(output.y)});
    mLetterbox = Letterbox::fit(output.x, output.y, canvas);
    // The bars stay black whatever the scene puts beyond the reference space.
    const SDL_Rect picture{static_cast<int>(std::lround(mLetterbox.mLeft)),
                           static_cast<int>(std::lround(mLetterbox.mTop)),
                           static_cast<int>(std::lround(mLetterbox.pictureWidth())),
                           static_cast<int>(std::lround(mLetterbox.pictureHeight()))};
    mPainter.begin(picture);
    // With a scale of zero there is nothing to project onto, so the walk is skipped; begin and end
    // still run as a pair.
    if (mLetterbox.mScale > 0.0f) {
        mLibrary = &sprites;
        const WorldPlacement screen;
        for (const auto& root : scene.roots()) {
            visit(*root, screen, 1.0f);
        }
        // The library belongs to the caller, so no pointer to it is kept past the walk.
        mLibrary = nullptr;
    }
    mPainter.end();
}

void SdlRenderer::visit(const SceneObject& object, const WorldPlacement& parent,
                        float parentOpacity) {
    if (!object.activeInHierarchy()) {
        return;
    }
    ++mStatistics.mObjects;
    const WorldPlacement placement = parent.below(object);
    float opacity = parentOpacity;
    // A pass of its own before drawing, so a group counts for an image that stands before it in
    // the component list. Opacities multiply down the tree: a group at 0.5 inside another at 0.5
    // shows its content at 0.25.
    for (const auto& component : object.components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
        if (group != nullptr && group->enabled() && !group->isRemoved()) {
            opacity *= std::clamp(group->mOpacity, 0.0f, 1.0f);
        }
    }
    if (opacity <= 0.0f) {
        return; // nothing below can show
    }
    for (const auto& component : object.components()) {
        if (!component->enabled() || component->isRemoved()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            drawImage(object, *image, placement, opacity);
        } else if (const auto* label = dynamic_cast<const TextLabel*>(component.get())) {
            drawText(object, *label, placement, opacity);
        }
    }
    // Children come after the object's own components and so are painted over them.
    for (const auto& child : object.children()) {
        visit(*child, placement, opacity);
    }
}

void SdlRenderer::drawImage(const SceneObject& object, const Image& image,
                            const WorldPlacement& placement, float opacity) {
    const Color colour = image.mColor;
    // The colour's own alpha and the inherited opacity multiply: alpha 128 under opacity 0.5 gives
    // 64.
    const SDL_Color tint{colour.r, colour.g, colour.b,
                         channel(static_cast<float>(colour.a) / 255.0f * opacity)};
    if (tint.a == 0) {
        return;
    }
    const Sprite* sprite = image.mSprite.empty() ? nullptr : mLibrary->find(image.mSprite);
    Vector2 size = object.size();
    // If either side of the object has no extent, both sides come from the sprite. An object
    // without extent and without a known sprite draws nothing.
    if ((size.x <= 0.0f || size.y <= 0.0f) && sprite != nullptr) {
        size = {static_cast<float>(sprite->mWidth), static_cast<float>(sprite->mHeight)};
    }
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    const ScreenQuad quad = projectRect(placement, {}, size, mLetterbox);
    ++mStatistics.mDraws;
    // Tested before the borders, so a partly filled image is drawn from its whole sprite and not
    // in slices. A fill of 1 or more takes the ordinary path below.
    if (image.mFilled && image.mFillAmount < 1.0f) {
        const auto polygons = radialFillPolygons(image.mFillAmount);
        if (!polygons.empty()) {
            mPainter.drawPolygons(*mLibrary, image.mSprite, sprite, quad, tint, polygons);
        }
        return;
    }
    if (sprite != nullptr && !sprite->mBorder.isEmpty()) {
        drawSliced(image.mSprite, *sprite, size, placement, tint);
        return;
    }
    // An image with no sprite, with an unknown id or with a sprite the painter could not draw
    // appears as a plain rectangle in its tint.
    if (sprite == nullptr ||
        !mPainter.drawSprite(*mLibrary, image.mSprite, *sprite, nullptr, quad, tint)) {
        mPainter.fill(quad, tint);
    }
}

// Cuts the sprite into a grid of three by three pieces: corners keep their size, edges stretch
// along one direction and the middle stretches along both.
void SdlRenderer::drawSliced(std::string_view id, const Sprite& sprite, Vector2 size,
                             const WorldPlacement& placement, SDL_Color tint) {
    const SliceBorder& border = sprite.mBorder;
    // A sprite pixel is one local unit; borders shrink together when the rectangle is
    // smaller than they are.
    const auto shrink = [](float room, int first, int second) {
        // Borders of 20 and 20 in a room of 30 give 30 / 40 = 0.75, so each is drawn 15 wide and
        // nothing is left for the middle. With enough room the factor is 1.
        const int both = first + second;
        return both > 0 ? std::min(1.0f, room / static_cast<float>(both)) : 1.0f;
    };
    const float horizontal = shrink(size.x, border.mLeft, border.mRight);
    const float vertical = shrink(size.y, border.mTop, border.mBottom);
    const float left = -size.x * 0.5f;
    const float top = size.y * 0.5f;
    // Cut lines in local units around the object's centre. A width of 100 with borders of 10 gives
    // -50, -40, 40 and 50; for a sprite 32 pixels wide the matching source columns are 0, 10, 22
    // and 32.
    const float columns[4] = {left, left + static_cast<float>(border.mLeft) * horizontal,
                              -left - static_cast<float>(border.mRight) * horizontal, -left};
    // Local y points up and the sprite's rows count down, so this list falls from top to bottom to
    // keep step with sourceRows.
    const float rows[4] = {top, top - static_cast<float>(border.mTop) * vertical,
                           -top + static_cast<float>(border.mBottom) * vertical, -top};
    const int sourceColumns[4] = {0, border.mLeft, sprite.mWidth - border.mRight, sprite.mWidth};
    const int sourceRows[4] = {0, border.mTop, sprite.mHeight - border.mBottom, sprite.mHeight};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect source{sourceColumns[column], sourceRows[row],
                                  sourceColumns[column + 1] - sourceColumns[column],
                                  sourceRows[row + 1] - sourceRows[row]};
            const Vector2 pieceSize{columns[column + 1] - columns[column],
                                    rows[row] - rows[row + 1]};
            // A border of zero, or a middle squeezed away, leaves a piece without area.
            if (source.w <= 0 || source.h <= 0 || pieceSize.x <= 0.0f || pieceSize.y <= 0.0f) {
                continue;
            }
            const Vector2 centre{(columns[column] + columns[column + 1]) * 0.5f,
                                 (rows[row] + rows[row + 1]) * 0.5f};
            mPainter.drawSprite(*mLibrary, id, sprite, &source,
                                projectRect(placement, centre, pieceSize, mLetterbox), tint);
        }
    }
}

void SdlRenderer::drawText(const SceneObject& object, const TextLabel& label,
                           const WorldPlacement& placement, float opacity) {
    const std::string& text = label.shownText();
    if (text.empty() || !(label.mFontSize > 0.0f)) {
        return;
    }
    // The vertical scale alone sets the text size; its sign is dropped because a mirrored label
    // has a negative scale.
    const float ownScale = std::fabs(placement.mScale.y);
    const float exact = label.mFontSize * mLetterbox.mScale * ownScale;
    if (exact < 2.0f) {
        return; // too small to read or to render
    }
    const auto* style = object.getComponent<TextStyle>();
    // Without an enabled style the text is regular and centred.
    const bool styled = style != nullptr && style->enabled();
    const bool bold = styled && style->mBold;
    // A scale within 1 % of 1 counts as the label's own and gets the exact size.
    const int pixelSize = std::min(textPixelSize(exact, std::fabs(ownScale - 1.0f) < 0.01f),
                                   TextRasterizer::kLargestPixelSize);
    // Turns rendered pixels back into label units, so rounding the pixel size does not change the
    // size on screen. Font size 40 at letterbox scale 0.5 and own scale 1.5 is exactly 30 pixels
    // and is rendered at 29; each pixel then counts as 40 / 29 units.
    const float unitsPerPixel = label.mFontSize / static_cast<float>(pixelSize);
    const auto tintOf = [opacity](Color colour) {
        return SDL_Color{colour.r, colour.g, colour.b,
                         channel(static_cast<float>(colour.a) / 255.0f * opacity)};
    };
    const TextAlignment alignment = styled ? style->mAlignment : TextAlignment::Centre;
    const float room = object.size().x;
    // Where a line of `width` units starts, left to right, in the label's rectangle.
    const auto lineStart = [&](float width) {
        if (alignment == TextAlignment::Left) {
            return -room * 0.5f;
        }
        if (alignment == TextAlignment::Right) {
            return room * 0.5f - width;
        }
        return -width * 0.5f;
    };
    const bool marked = hasTextMarkup(text);

    // Line by line, each aligned on its own, the block centred on the object; a line with
    // colour markup is drawn as its spans side by side.
    std::vector<std::string_view> lines;
    // Yields one line more than there are line breaks, so a text ending in a break has an empty
    // last line.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    float lineHeight = 0.0f;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // An empty line draws nothing but still counts in the index and the number of lines, so
        // its gap remains.
        if (lines[index].empty()) {
            continue;
        }
        const std::vector<TextSpan> spans =
            marked ? parseTextMarkup(lines[index], label.mColor)
                   : std::vector<TextSpan>{TextSpan{std::string(lines[index]), label.mColor}};
        // Spans are measured first (a rendered line lasts only until the next one is
        // rendered; the painter's cache makes the second rendering cheap), then drawn.
        std::vector<float> widths;
        widths.reserve(spans.size());
        float total = 0.0f;
        for (const TextSpan& span : spans) {
            const TextLine line = mPainter.renderText(span.mText, pixelSize, bold);
            // A span that could not be rendered gets width zero, which also keeps it out of the
            // drawing loop.
            widths.push_back(line.mHandle != nullptr ? static_cast<float>(line.mWidth) * unitsPerPixel
                                                     : 0.0f);
            if (line.mHandle != nullptr && lineHeight == 0.0f) {
                lineHeight = static_cast<float>(line.mHeight) * unitsPerPixel; // one font, one height
            }
            total += widths.back();
        }
        // Three lines of height 10 get their centres at 10, 0 and -10, with the first on top
        // because y points up.
        const float centreY = lineHeight * (static_cast<float>(lines.size()) - 1.0f) * 0.5f -
                              lineHeight * static_cast<float>(index);
        float left = lineStart(total);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const SDL_Color tint = tintOf(spans[i].mColor);
            if (tint.a != 0 && widths[i] > 0.0f) {
                const TextLine line = mPainter.renderText(spans[i].mText, pixelSize, bold);
                if (line.mHandle != nullptr) {
                    const Vector2 size{static_cast<float>(line.mWidth) * unitsPerPixel,
                                       static_cast<float>(line.mHeight) * unitsPerPixel};
                    ++mStatistics.mDraws;
                    // projectRect takes the centre of the rectangle, hence half the width added to
                    // the left edge.
                    mPainter.drawText(line,
                                      projectRect(placement, {left + size.x * 0.5f, centreY}, size,
                                                  mLetterbox),
                                      tint);
                }
            }
            // Moves on for undrawn spans too, so a fully transparent span keeps its space in the
            // line.
            left += widths[i];
        }
    }
}

} // namespace velmora::engine
