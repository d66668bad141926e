// Colours, meshes, rectangles and canvases: everything the layout pass needs.
#include <algorithm>
#include <cmath>

#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

namespace tc::ui {

// ---- Colours -----------------------------------------------------------------

namespace {
// Rounds to nearest, so 0.5 becomes 128, while lerpByte below truncates: halfway from 0 to 255 is
// 127.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
uint8_t lerpByte(uint8_t a, uint8_t b, float t) { return uint8_t(float(a) + (float(b) - float(a)) * t); }
}  // namespace

Color32 Color32::fromVec4(const glm::vec4& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

glm::vec4 Color32::toVec4() const { return glm::vec4(r, g, b, a) / 255.0f; }

Color32 Color32::lerp(Color32 a, Color32 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t), lerpByte(a.a, b.a, t)};
}

// Red is the top byte and alpha the lowest: 0xFF8000FF gives 1, 0.502, 0, 1.
glm::vec4 hexColor(uint32_t rgba) {
  return glm::vec4(float((rgba >> 24) & 0xFF), float((rgba >> 16) & 0xFF), float((rgba >> 8) & 0xFF),
                   float(rgba & 0xFF)) /
         255.0f;
}

// ---- Meshes ------------------------------------------------------------------

void MeshBuilder::clear() {
  _vertices.clear();
  _indices.clear();
}

void MeshBuilder::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
  _indices.push_back(a);
  _indices.push_back(b);
  _indices.push_back(c);
}

// Takes the corners clockwise from the bottom left, with y upwards. The two triangles share the
// diagonal from bl to tr: with 4 vertices present the indices are 4, 5, 6 and 6, 7, 4.
void MeshBuilder::addQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
  const auto base = uint32_t(_vertices.size());
  _vertices.push_back(bl);
  _vertices.push_back(tl);
  _vertices.push_back(tr);
  _vertices.push_back(br);
  addTriangle(base, base + 1, base + 2);
  addTriangle(base + 2, base + 3, base);
}

// Writes out every corner in full, so a quad's 4 vertices become 6.
void MeshBuilder::getTriangleStream(std::vector<UiVertex>& out) const {
  out.clear();
  out.reserve(_indices.size());
  for (uint32_t i : _indices) out.push_back(_vertices[i]);
}

// Appends without clearing, so to replace a mesh with its edited stream, call clear first. One or
// two vertices left over at the end are ignored.
void MeshBuilder::addTriangleStream(const std::vector<UiVertex>& list) {
  for (size_t i = 0; i + 2 < list.size(); i += 3) {
    const auto base = uint32_t(_vertices.size());
    _vertices.insert(_vertices.end(), list.begin() + long(i), list.begin() + long(i) + 3);
    addTriangle(base, base + 1, base + 2);
  }
}

// ---- Rect transforms ---------------------------------------------------------

void RectTransform::setOffsets(glm::vec2 min, glm::vec2 max) {
  // Makes layoutChildren place the lower corner at min from the lower anchor and the upper corner
  // at max from the upper one. The result depends on the current pivot, so set that beforehand.
  sizeDelta = max - min;
  anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
  anchorMin = glm::vec2(0);
  anchorMax = glm::vec2(1);
  // Insets count inwards on all sides: 10 all round gives a sizeDelta of -20, the parent's size
  // less 20.
  setOffsets({left, bottom}, {-right, -top});
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  // Anchor and pivot are the same point, so anchor (1, 1) with position (-10, -10) puts the top
  // right corner 10 units inside the parent's.
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

RectTransform::Placement RectTransform::Placement::placed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return {anchor, anchor, anchor, position, size};
}

RectTransform::Placement RectTransform::Placement::stretched(float left, float bottom, float right, float top) {
  // Gives the same rectangle as stretch, but fixes the pivot at the centre, where stretch keeps
  // the element's own.
  const glm::vec2 min{left, bottom}, max{-right, -top};
  return {glm::vec2(0), glm::vec2(1), glm::vec2(0.5f), min + (max - min) * 0.5f, max - min};
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

RectTransform* RectTransform::parentRect() const {
  // Looks at the direct parent only, whereas layoutChildren passes a rectangle down through
  // objects that have none.
  Transform* p = transform().parent();
  return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

RectTransform* createElement(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::create(name, parent);
  return go->addComponent<RectTransform>();
}

// ---- Canvas --------------------------------------------------------------------

namespace {
std::vector<Canvas*>& canvases() {
  // Never freed, so a canvas destroyed during program exit can still remove itself.
  static auto* list = new std::vector<Canvas*>();
  return *list;
}
}  // namespace

Canvas::Canvas() { canvases().push_back(this); }
Canvas::~Canvas() { std::erase(canvases(), this); }
// This is the live list: creating or destroying a canvas while looping over it invalidates the
// loop.
const std::vector<Canvas*>& Canvas::all() { return canvases(); }

float Canvas::scaleFor(glm::vec2 pixels) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return std::max(constantScaleFactor, 1e-4f);
  glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1));
  // A 1280 x 720 reference counts as 720 x 1280 on an upright screen.
  if (swapReferenceInPortrait && pixels.y > pixels.x && ref.x > ref.y) std::swap(ref.x, ref.y);
  const float sx = std::max(pixels.x, 1.0f) / ref.x, sy = std::max(pixels.y, 1.0f) / ref.y;
  switch (screenMatch) {
    case ScreenMatch::Shrink:
      // For a 1000 x 500 reference on 2000 x 500 pixels, sx is 2 and sy is 1. Shrink takes 1, so
      // the whole reference fits; Expand takes 2, leaving a canvas only 250 units high.
      return std::min(sx, sy);
    case ScreenMatch::Expand:
      return std::max(sx, sy);
    case ScreenMatch::MatchWidthOrHeight: {
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Blends the logarithms, so doubling and halving cancel out: 2 and 0.5 at m = 0.5 give 1,
      // not 1.25.
      return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
    }
  }
  return 1;
}

void Canvas::layout(int screenWidth, int screenHeight) {
  Rect px{{0, 0}, {float(screenWidth), float(screenHeight)}};
  if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) {
    const glm::ivec4 r = worldCamera->pixelRect();
    px = {{float(r.x), float(r.y)}, {float(r.x + r.z), float(r.y + r.w)}};
  }
  _pixels = px;
  _scale = scaleFor(px.size());
  _size = px.size() / _scale;
  _drawOrder.clear();
  // Must be set before layoutChildren, which reads it to choose between placements.
  _portrait = _size.y > _size.x;
  layoutChildren(transform(), Rect{{0, 0}, _size}, px.min, _scale);
}

// origin + local * k maps this level's canvas units to screen pixels.
void Canvas::layoutChildren(Transform& parent, const Rect& parentRect, glm::vec2 origin, float k) {
  for (Transform* child : parent.children()) {
    GameObject& go = child->gameObject();
    // Skips the whole subtree, whose rectangles keep the values of an earlier layout.
    if (!go.activeSelf() || go.destroyRequested()) continue;
    RectTransform* rt = go.getComponent<RectTransform>();
    if (!rt) {
      layoutChildren(*child, parentRect, origin, k);
      continue;
    }
    const RectTransform::Placement at =
        _portrait && rt->portrait
            ? *rt->portrait
            : RectTransform::Placement{rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    const glm::vec2 lo = parentRect.min + parentRect.size() * at.anchorMin;
    const glm::vec2 hi = parentRect.min + parentRect.size() * at.anchorMax;
    // In a parent 800 wide, anchors 0 and 1 with sizeDelta -20 give 780; a pivot of 0.5 at
    // position 0 then spans 10 to 790.
    const glm::vec2 size = (hi - lo) + at.sizeDelta;
    const glm::vec2 pivotPoint = lo + (hi - lo) * at.pivot + at.anchoredPosition;
    const Rect r{pivotPoint - size * at.pivot, pivotPoint - size * at.pivot + size};
    rt->_rect = r;

    // Uniform scales only (the smaller axis), so text and corners stay round:
    // the element's own about its pivot, a pressed widget's about its centre.
    const float su = std::min(rt->scale.x, rt->scale.y);
    // Shifts the origin so the pivot stays put on screen: with k = 2, pivot 100 and su = 0.5, the
    // origin moves by 100 and kk is 1, so the pivot is still 200 from the old origin.
    glm::vec2 o = origin + k * pivotPoint * (1 - su);
    float kk = k * su;
    if (const Selectable* sel = go.getComponent<Selectable>(); sel && sel->isPressed()) {
      o += kk * r.center() * (1 - sel->pressedScale);
      kk *= sel->pressedScale;
    }
    rt->_screen = {o + kk * r.min, o + kk * r.max};
    rt->_pixelsPerUnit = kk;

    // A parent's graphics go in before its children's, so children are drawn on top and raycast,
    // reading backwards, meets them first.
    for (Graphic* g : go.getComponents<Graphic>())
      if (g->enabled()) _drawOrder.push_back(g);
    // Passes on the scaled origin and factor, so children shrink with a pressed or scaled parent,
    // while r stays in unscaled units.
    layoutChildren(*child, r, o, kk);
  }
}

Graphic* Canvas::raycast(glm::vec2 screen) const {
  if (!_pixels.contains(screen)) return nullptr;
  for (auto it = _drawOrder.rbegin(); it != _drawOrder.rend(); ++it) {
    Graphic* g = *it;
    // Checked again because a graphic may have been switched off since the layout that listed it.
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (const RectTransform* rt = g->rectTransform(); rt && rt->screenRect().contains(screen)) return g;
  }
  return nullptr;
}

}  // namespace tc::ui
