// Meshes of graphics: plain and 9-slice images, and texts from glyph atlases.
#include <algorithm>
#include <cmath>

#include "platform/render/Render.h"
#include "platform/ui/Font.h"
#include "platform/ui/Ui.h"

namespace tc::ui {

namespace {

UiVertex vert(glm::vec2 p, glm::vec2 uv, Color32 c) { return {p, c, uv}; }

void quad(MeshBuilder& out, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color32 c) {
  out.addQuad(vert(min, uvMin, c), vert({min.x, max.y}, {uvMin.x, uvMax.y}, c), vert(max, uvMax, c),
              vert({max.x, min.y}, {uvMax.x, uvMin.y}, c));
}

}  // namespace

// ---- Graphic ---------------------------------------------------------------------

void Graphic::buildMesh(MeshBuilder& out) const {
  // Cleared first, so a graphic without a rectangle ends with an empty mesh, not its previous one.
  // Each effect then works on what the one before it left.
  out.clear();
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  populateMesh(out, rt->screenRect(), rt->pixelsPerUnit());
  for (MeshEffect* e : gameObject().getComponents<MeshEffect>())
    if (e->isActiveAndEnabled()) e->ModifyMesh(out);
}

void Graphic::populateMesh(MeshBuilder& out, const Rect& px, float) const {
  quad(out, px.min, px.max, {0, 0}, {1, 1}, Color32::fromVec4(color));
}

// Multiplies the tints of the enabled selectables on this object and its ancestors, so nested ones
// add up: 0.5 inside 0.5 gives 0.25.
glm::vec4 Graphic::inheritedTint() const {
  glm::vec4 t(1);
  for (const Transform* tr = &transform(); tr; tr = tr->parent())
    for (const Selectable* s : tr->gameObject().getComponents<Selectable>())
      if (s->enabled()) t *= s->tint();
  return t;
}

// ---- Image -------------------------------------------------------------------------

void Image::setSprite(const std::string& resourcePath) {
  // A failed load leaves the sprite null, and populateMesh then draws a plain quad even for the
  // sliced type.
  sprite = Texture::load(resourcePath);
  if (sprite) {
    // Sampled as every texture is but clamped: one way of sampling for the
    // interface, one shader variant for software GL to compile.
    sprite->wrap = Texture::Wrap::Clamp;
  }
}

void Image::setSliced(const std::string& resourcePath, float borderTexels, float scale) {
  setSprite(resourcePath);
  type = Type::Sliced;
  border = glm::vec4(borderTexels);
  borderScale = scale;
}

void Image::populateMesh(MeshBuilder& out, const Rect& px, float ppu) const {
  const Color32 c = Color32::fromVec4(color);
  // uvRect holds the lower corner in x, y and the size in z, w.
  const glm::vec2 uv0(uvRect.x, uvRect.y), uv1(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
  if (type == Type::Simple || !sprite) {
    Rect r = px;
    if (preserveAspect && sprite && r.width() > 0 && r.height() > 0) {
      // Aspect of the part shown, not of the whole texture: half the width of a 200 x 100 sprite
      // gives 200 * 0.5 / 100 = 1.
      const float aspect = float(sprite->width()) * uvRect.z / (float(sprite->height()) * uvRect.w);
      glm::vec2 size = r.size();
      if (size.x / size.y > aspect)
        size.x = size.y * aspect;
      else
        size.y = size.x / aspect;
      const RectTransform* rt = rectTransform();
      const glm::vec2 pv = rt ? rt->pivot : glm::vec2(0.5f);
      // The pivot shares out the space left over: a 100 wide image in a 300 wide rectangle leaves
      // 200, and a pivot of 0.5 puts 100 on each side.
      r.min = px.min + (px.size() - size) * pv;
      r.max = r.min + size;
    }
    quad(out, r.min, r.max, uv0, uv1, c);
    return;
  }
  // 9-slice: corners keep their size, shrunk together when the rectangle is too small.
  const glm::vec2 tex(float(sprite->width()), float(sprite->height()));
  glm::vec4 b = border * borderScale * ppu;  // pixels: left, bottom, right, top
  // One factor for both axes keeps the corners in proportion: borders of 20 + 20 in a width of 30
  // give 0.75, and the top and bottom borders shrink by it too.
  float fit = 1;
  if (b.x + b.z > px.width()) fit = std::min(fit, px.width() / (b.x + b.z));
  if (b.y + b.w > px.height()) fit = std::min(fit, px.height() / (b.y + b.w));
  b *= std::max(fit, 0.0f);
  const float xs[4] = {px.min.x, px.min.x + b.x, px.max.x - b.z, px.max.x};
  const float ys[4] = {px.min.y, px.min.y + b.y, px.max.y - b.w, px.max.y};
  // Uses the border in texels, before scale and fit, so a shrunken corner still shows its whole
  // piece of the sprite. A border of 16 on a 64 texel sprite cuts at 0.25 of the texture.
  const float us[4] = {uv0.x, uv0.x + border.x / tex.x, uv1.x - border.z / tex.x, uv1.x};
  const float vs[4] = {uv0.y, uv0.y + border.y / tex.y, uv1.y - border.w / tex.y, uv1.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // The middle row or column has no size left when the borders fill the rectangle.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      quad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
    }
}

// ---- Text ----------------------------------------------------------------------------

namespace {

// Gives at least one line, even for empty text, so the callers' lines.size() - 1 cannot wrap
// round. A trailing newline adds an empty last line. The views point into s, which must outlive
// them.
std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '\n') {
      lines.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return lines;
}

int pixelSizeFor(float fontSize, float ppu) { return std::max(4, int(std::lround(fontSize * ppu))); }

// Small text gets an atlas of its own size, crisp. Above 32 px atlases come in
// steps of a quarter and the glyphs are scaled from the next one up: text that
// grows over a few frames (a popup) reuses one atlas instead of baking one a
// frame, each megabytes.
int atlasSizeFor(int pixelSize) {
  int size = 32;
  while (size < pixelSize && size < 256) size = (size * 5 + 3) / 4;
  // The steps run 32, 40, 50, 63, 79 and so on, so 45 px text uses the 50 px atlas. The loop stops
  // at 304, and larger text is scaled up from there.
  return pixelSize <= 32 ? pixelSize : size;
}

}  // namespace

// Measures at one pixel per unit in atlas pixels, then scales by fontSize over the atlas size, so
// the result is in canvas units.
glm::vec2 Text::preferredSize() const {
  const detail::FontAtlas* f = detail::FontAtlas::forText(bold, atlasSizeFor(pixelSizeFor(fontSize, 1)), text);
  if (!f) return glm::vec2(0);
  float w = 0;
  const auto lines = splitLines(text);
  for (std::string_view l : lines) w = std::max(w, f->lineWidth(l));
  const float lineHeight = (f->ascent - f->descent + f->lineGap) * lineSpacing;
  // The line gap counts only between lines. With ascent 30, descent -10, no gap and spacing 1.5,
  // three lines take 40 + 2 * 60 = 160.
  const float h = (f->ascent - f->descent) + lineHeight * float(lines.size() - 1);
  return glm::vec2(w, h) * (fontSize / float(f->pixelSize));
}

// Set by populateMesh, so build the mesh first: its texture coordinates belong to that atlas.
std::shared_ptr<Texture> Text::mainTexture() const { return _atlas; }

void Text::populateMesh(MeshBuilder& out, const Rect& px, float ppu) const {
  if (text.empty()) return;
  const int pixelSize = pixelSizeFor(fontSize, ppu);
  const detail::FontAtlas* f = detail::FontAtlas::forText(bold, atlasSizeFor(pixelSize), text);
  if (!f) return;
  _atlas = f->texture;
  const float k = float(pixelSize) / float(f->pixelSize);  // atlas pixels to screen pixels
  const auto lines = splitLines(text);
  const float ascent = f->ascent * k, descent = f->descent * k;
  // A whole number of pixels, as is the first baseline, so the lines below land on whole pixels
  // too.
  const float lineHeight = std::round((ascent - descent + f->lineGap * k) * lineSpacing);
  const float blockHeight = (ascent - descent) + lineHeight * float(lines.size() - 1);
  const int a = int(alignment);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float top = row == 0 ? px.max.y : row == 1 ? px.center().y + blockHeight / 2 : px.min.y + blockHeight;
  float baseline = std::round(top - ascent);

  // Shadow, then outline copies, then the text itself.
  struct Pass {
    glm::vec2 offset;
    glm::vec4 color;
  };
  // Later passes paint over earlier ones. Shadow and outline take the text's alpha as well, so
  // they fade with it.
  std::vector<Pass> passes;
  if (shadowOffset != glm::vec2(0)) passes.push_back({shadowOffset * ppu, shadowColor * glm::vec4(1, 1, 1, color.a)});
  if (outlineWidth > 0) {
    const float w = std::max(1.0f, outlineWidth * ppu);
    const glm::vec4 oc = outlineColor * glm::vec4(1, 1, 1, color.a);
    // Eight copies around the text. The diagonal ones are shortened to lie equally far out: a
    // width of 2 moves them 1.41 on each axis.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) passes.push_back({glm::vec2(dx, dy) * (dx && dy ? w * 0.7071f : w), oc});
  }
  passes.push_back({glm::vec2(0), color});

  for (const Pass& pass : passes) {
    const Color32 c = Color32::fromVec4(pass.color);
    float y = baseline;
    for (std::string_view line : lines) {
      const float width = f->lineWidth(line) * k;
      float x = column == 0 ? px.min.x : column == 1 ? px.center().x - width / 2 : px.max.x - width;
      x = std::round(x);
      // Zero means no glyph yet, so a line's first glyph gets no kerning.
      uint32_t prev = 0;
      for (size_t i = 0; i < line.size();) {
        // The loop has no step of its own and relies on this call to move i forward.
        const uint32_t cp = detail::nextCodepoint(line, i);
        const detail::Glyph* g = f->glyph(cp);
        if (!g) g = f->glyph('?');
        if (!g) continue;
        if (prev) x += f->kern(prev, cp) * k;
        prev = cp;
        // A glyph without width, such as a space, draws nothing but still advances.
        if (g->x1 > g->x0) {
          // Only the drawn position is rounded; x keeps its fraction, so errors do not pile up.
          // Advances of 7.4 from 0 draw at 0, 7, 15, 22.
          const glm::vec2 pen = glm::vec2(std::round(x), y) + pass.offset;
          quad(out, pen + glm::vec2(g->x0, g->y0) * k, pen + glm::vec2(g->x1, g->y1) * k, {g->u0, g->v0},
               {g->u1, g->v1}, c);
        }
        x += g->advance * k;
      }
      y -= lineHeight;
    }
  }
}

}  // namespace tc::ui
