#pragma once
// The user-interface toolkit: canvases, rectangles laid out by anchors from a
// reference resolution, images (plain or 9-slice), texts (DejaVu Sans through
// stb_truetype), buttons, sliders, toggles and drop-downs, and a mesh-effect
// hook that may rewrite an element's vertices.
//
// Every element is a GameObject with a RectTransform; its widgets are
// components on it, so game code holds them as tc::Ref<ui::Slider> and the like.
// Draw order is the hierarchy order (a parent before its children, siblings in
// order), canvases by sortOrder; the topmost raycast target under the pointer
// gets a press.
//
// Frame: UiSystem::beginFrame runs after the input latch (the app adds it after
// tc::InputSystem). It lays out every canvas for the screen size, hit-tests the
// pointer and runs click and value handlers there, before any component's
// update; a press that starts on the interface is marked consumed until its
// release, so game code that reads tc::Input skips it (ui::pointerConsumed()).
// Drawing happens in the renderer's overlay hook after the 3D picture; headless
// there is no drawing, but layout and input work the same.
//
// Units: screen pixels with the origin at the bottom-left, y up. Canvas units
// are pixels of the reference resolution (1280x720 by default); a canvas turns
// them into pixels by its scale factor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Scene.h"

namespace tc {
class Camera;
class Texture;
}  // namespace tc

namespace tc::ui {

// ---- Small types ---------------------------------------------------------------

// An 8-bit RGBA colour, the vertex colour of UI meshes.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color32&) const = default;
  static Color32 fromVec4(const glm::vec4& c);  // 0..1 floats, clamped
  glm::vec4 toVec4() const;
  // Per channel a + (b - a) * t with t clamped to 0..1, truncated to a byte.
  static Color32 lerp(Color32 a, Color32 b, float t);
};
// 0xRRGGBBAA as 0..1 floats.
glm::vec4 hexColor(uint32_t rgba);

struct UiVertex {
  glm::vec2 position{0};  // screen pixels
  Color32 color;
  glm::vec2 uv{0};  // texture coordinates, (0, 0) at the texture's bottom-left
};

struct Rect {
  glm::vec2 min{0}, max{0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A list of handlers, called in the order they were added.
template <class... Args>
class UiEvent {
 public:
  int addListener(std::function<void(Args...)> fn) {
    _list.push_back({_next, std::move(fn)});
    return _next++;
  }
  void removeListener(int id) {
    std::erase_if(_list, [id](const auto& e) { return e.first == id; });
  }
  void removeAllListeners() { _list.clear(); }
  size_t listenerCount() const { return _list.size(); }
  // On a copy: a handler may add or remove handlers (or destroy the widget).
  void invoke(Args... args) const {
    const auto copy = _list;
    for (const auto& e : copy) e.second(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> _list;
  int _next = 1;
};

// ---- Meshes --------------------------------------------------------------------

// The triangles of one element: vertices and an index list, three per triangle.
class MeshBuilder {
 public:
  void clear();
  size_t vertexCount() const { return _vertices.size(); }
  size_t triangleCount() const { return _indices.size() / 3; }
  void addVertex(const UiVertex& v) { _vertices.push_back(v); }
  void addTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Corners bottom-left, top-left, top-right, bottom-right.
  void addQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
  // Every triangle's three vertices, in index order.
  void getTriangleStream(std::vector<UiVertex>& out) const;
  // Appends a list of three vertices per triangle.
  void addTriangleStream(const std::vector<UiVertex>& list);
  const std::vector<UiVertex>& vertices() const { return _vertices; }
  std::vector<UiVertex>& vertices() { return _vertices; }
  const std::vector<uint32_t>& indices() const { return _indices; }

 private:
  std::vector<UiVertex> _vertices;
  std::vector<uint32_t> _indices;
};

// A component beside a Graphic that rewrites the graphic's mesh each time it is
// built (after the graphic made it, before drawing). Only active, enabled effects run.
class MeshEffect : public Component {
 public:
  virtual void ModifyMesh(MeshBuilder& mesh) = 0;
};

// ---- Layout --------------------------------------------------------------------

class Canvas;
class Graphic;

// Where an element sits in its parent's rectangle. In canvas units:
//   anchor box = parent rect from anchorMin to anchorMax (fractions 0..1)
//   size       = anchor box size + sizeDelta
//   pivot point = anchor box point at `pivot` + anchoredPosition
// `scale` shrinks or grows the element and its children about the pivot.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 scale{1};

  void setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // How far the rectangle's lower-left and upper-right corners lie from the
  // matching corners of the anchor box, in pixels of the reference resolution.
  glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
  void setOffsets(glm::vec2 min, glm::vec2 max);
  // Stretch over the parent with margins (canvas units) left, bottom, right, top.
  void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Anchored at one point of the parent with a fixed size; pivot at the same point.
  void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  // Anchors, pivot, position and size together.
  struct Placement {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100, 100};
    static Placement placed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    static Placement stretched(float left = 0, float bottom = 0, float right = 0, float top = 0);
  };
  // Where the element sits while its canvas is taller than wide (a phone held
  // upright). Unset: where it sits in landscape.
  std::optional<Placement> portrait;

  // Results of the last layout: the local rectangle in canvas units (its own
  // scale not applied), and the rectangle as drawn, in screen pixels.
  Rect rect() const { return _rect; }
  Rect screenRect() const { return _screen; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }  // screen pixels per canvas unit here
  Canvas* canvas() const;
  RectTransform* parentRect() const;

 private:
  friend class Canvas;
  Rect _rect;
  Rect _screen;
  float _pixelsPerUnit = 1;
};

// A GameObject with a RectTransform under `parent` (a canvas or any element).
RectTransform* createElement(const std::string& name, GameObject* parent);

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatch { MatchWidthOrHeight, Shrink, Expand };

// The root of a UI tree. Its object needs no RectTransform: it covers the screen
// (overlay) or its camera's viewport (camera space).
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // camera space: the viewport it covers (null: the screen)
  int sortOrder = 0;        // higher draws later and is hit first

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  float constantScaleFactor = 1;  // ConstantPixelSize
  glm::vec2 referenceResolution{1280, 720};
  // Shrink: the smaller of width / reference width and height / reference height.
  // Expand: the larger. MatchWidthOrHeight: between them by matchWidthOrHeight
  // (0 width, 1 height) in log space.
  ScreenMatch screenMatch = ScreenMatch::Shrink;
  float matchWidthOrHeight = 0.5f;
  bool swapReferenceInPortrait = true;  // a taller than wide screen uses 720x1280

  // Scale factor (pixels per canvas unit) for an area of this many pixels.
  float scaleFor(glm::vec2 pixels) const;
  // Lays out every active element for a screen of this size in pixels.
  void layout(int screenWidth, int screenHeight);
  float scale() const { return _scale; }       // of the last layout
  bool portrait() const { return _portrait; }  // the last layout was taller than wide
  Rect pixelRect() const { return _pixels; }   // the area covered, pixels
  glm::vec2 size() const { return _size; }     // the same in canvas units

  // Graphics of the last layout in draw order; the topmost raycast target that
  // contains a screen point, or null.
  const std::vector<Graphic*>& drawOrder() const { return _drawOrder; }
  Graphic* raycast(glm::vec2 screen) const;

  static const std::vector<Canvas*>& all();  // in creation order

 private:
  void layoutChildren(Transform& parent, const Rect& parentRect, glm::vec2 origin, float k);
  float _scale = 1;
  bool _portrait = false;
  Rect _pixels;
  glm::vec2 _size{0};
  std::vector<Graphic*> _drawOrder;
};

// ---- Graphics ------------------------------------------------------------------

// Something drawn in an element's rectangle. Needs a RectTransform on its object.
class Graphic : public Component {
 public:
  glm::vec4 color{1};
  bool raycastTarget = true;  // takes presses (blocking what is below)

  RectTransform* rectTransform() const { return getComponent<RectTransform>(); }
  // Triangles for the last layout (pixels), after the mesh effects beside it.
  void buildMesh(MeshBuilder& out) const;
  // The texture drawn with, or null for plain colour; valid after buildMesh.
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  // Multiplies colours when drawn: the pressed and disabled looks of a widget.
  glm::vec4 inheritedTint() const;

 protected:
  virtual void populateMesh(MeshBuilder& out, const Rect& pixels, float pixelsPerUnit) const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced };

  std::shared_ptr<Texture> sprite;  // null: plain colour
  Type type = Type::Simple;
  // 9-slice borders in texels: left, bottom, right, top. Corners keep their
  // size (times borderScale canvas units per texel), the middle stretches.
  glm::vec4 border{0};
  float borderScale = 1;
  bool fillCenter = true;
  glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height of the texture used
  bool preserveAspect = false;   // Simple: fit the sprite inside the rectangle

  // Loads "UI/button" and friends with interface sampling (clamped, smooth).
  void setSprite(const std::string& resourcePath);
  // 9-slice with the same border on every side.
  void setSliced(const std::string& resourcePath, float borderTexels, float scale = 1);
  std::shared_ptr<Texture> mainTexture() const override { return sprite; }

 protected:
  void populateMesh(MeshBuilder& out, const Rect& pixels, float pixelsPerUnit) const override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;     // UTF-8; '\n' breaks lines
  float fontSize = 24;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  float lineSpacing = 1;
  float outlineWidth = 0;  // canvas units; 0: none
  glm::vec4 outlineColor{0, 0, 0, 0.6f};
  glm::vec2 shadowOffset{0};  // canvas units; zero: none
  glm::vec4 shadowColor{0, 0, 0, 0.35f};

  // Width and height of the text at its size, canvas units (loads the font).
  glm::vec2 preferredSize() const;
  std::shared_ptr<Texture> mainTexture() const override;

 protected:
  void populateMesh(MeshBuilder& out, const Rect& pixels, float pixelsPerUnit) const override;

 private:
  mutable std::shared_ptr<Texture> _atlas;
};

// ---- Widgets -------------------------------------------------------------------

// Colour multipliers of a widget's looks, applied to the widget and its children.
struct ColorBlock {
  glm::vec4 normal{1};
  glm::vec4 pressed{0.82f, 0.82f, 0.82f, 1};
  glm::vec4 disabled{0.8f, 0.8f, 0.8f, 0.5f};
};

// Base of everything that reacts to the pointer. A press goes to the widget of
// the topmost raycast target under it (the target's object or its nearest parent).
class Selectable : public Component {
 public:
  ColorBlock colors;
  float pressedScale = 0.96f;  // of the element about its centre while pressed

  bool interactable() const { return _interactable; }
  void setInteractable(bool on);
  // Held down on and the pointer still over it.
  bool isPressed() const { return _pressed && _inside; }
  glm::vec4 tint() const;

 protected:
  friend class UiSystem;
  virtual void pointerDown(glm::vec2 /*screen*/) {}
  virtual void drag(glm::vec2 /*screen*/) {}
  virtual void pointerUp(glm::vec2 /*screen*/) {}
  virtual void click() {}  // released over the widget it was pressed on
  RectTransform* rectTransform() const { return getComponent<RectTransform>(); }

 private:
  void setPressed(bool pressed, bool inside);
  bool _interactable = true;
  bool _pressed = false;
  bool _inside = false;
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // As if the player clicked it: runs the handlers when interactable.
  void press();

 protected:
  void click() override { press(); }
};

// A value between minValue and maxValue, dragged left to right. The fill
// element's anchors span the value; the handle sits at its end. Not
// interactable, it is a progress bar.
class Slider : public Selectable {
 public:
  Slider() { pressedScale = 1; }
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float value() const { return _value; }
  // Clamped to the range (rounded with wholeNumbers); handlers run when it changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  bool dragging() const { return _dragging; }  // the player is moving it now

 protected:
  void pointerDown(glm::vec2 screen) override;
  void drag(glm::vec2 screen) override;
  void pointerUp(glm::vec2 screen) override;
  void start() override { updateVisuals(); }

 private:
  bool set(float v, bool notify);
  void updateVisuals();
  float valueAt(glm::vec2 screen) const;
  Rect dragArea() const;
  float _value = 0;
  float _grabOffset = 0;  // pixels between the pointer and the handle centre
  bool _dragging = false;
};

// On or off, flipped by a click. `onGraphic` shows when on, `offGraphic` when off.
class Toggle : public Selectable {
 public:
  Ref<Graphic> onGraphic, offGraphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

 protected:
  void click() override;
  void start() override { updateVisuals(); }

 private:
  void updateVisuals();
  bool _isOn = false;
};

// Picks one of several texts. A click opens a list under it (above everything
// on its canvas); picking an item or clicking outside closes it.
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  UiEvent<int> onValueChanged;
  // The list's look: canvas units and sprites.
  float itemHeight = 40;
  float captionFontSize = 20;
  std::string listSprite = "UI/panel";
  glm::vec4 listColor{1};
  glm::vec4 itemTextColor{0.16f, 0.19f, 0.25f, 1};
  glm::vec4 selectedColor{0.2f, 0.48f, 0.95f, 0.18f};

  int value() const { return _value; }
  void setValue(int v);  // clamped to the options; handlers run when it changes
  void setValueWithoutNotify(int v);
  void refreshShownValue();
  void show();
  void hide();
  bool isExpanded() const { return bool(_list); }
  // The list's items while expanded (tests click them through the pointer).
  std::vector<Button*> items() const;

 protected:
  void click() override { isExpanded() ? hide() : show(); }
  void start() override { refreshShownValue(); }
  void onDisable() override { hide(); }
  void onDestroy() override { hide(); }

 private:
  int _value = 0;
  Ref<GameObject> _list;     // the item panel
  Ref<GameObject> _blocker;  // full-canvas catcher behind it
};

// ---- The system ----------------------------------------------------------------

// Lays out, hit-tests and dispatches the pointer once a frame, and draws every
// canvas in the renderer's overlay hook (registered when the instance is made).
class UiSystem : public System {
 public:
  static UiSystem& instance();
  void beginFrame() override;
  void sceneUnloaded() override { forgetPress(); }
  // Draws every canvas for a screen of this size; called by the renderer's overlay.
  void draw(int width, int height);
  void forgetPress();  // drop the current press (tests, scene changes)

  bool pointerConsumed() const { return _consumed; }
  bool pointerOverUi() const { return _over; }
  Selectable* pressedWidget() const { return _pressed.get(); }

 private:
  UiSystem();
  Ref<Selectable> _pressed;
  bool _consumed = false;  // the current press started on the interface
  bool _over = false;
  int _overlay = 0;
};

// The current press (held, or pressed or released this frame) started on an
// interface element: the game should not act on it.
bool pointerConsumed();
// The pointer is over a raycast target now.
bool pointerOverUi();

// ---- Ready-made controls ---------------------------------------------------------

// Colours and sprites of the ready-made controls.
struct Theme {
  std::string panelSprite = "UI/panel";
  std::string buttonSprite = "UI/button";
  std::string trackSprite = "UI/slider_track";
  std::string knobSprite = "UI/slider_knob";
  std::string toggleOnSprite = "UI/toggle_on";
  std::string toggleOffSprite = "UI/toggle_off";
  std::string shadowSprite = "UI/shadow";
  std::string circleSprite = "UI/circle";
  glm::vec4 panelColor = hexColor(0x1B2433F0);
  glm::vec4 buttonColor = hexColor(0x2F7BF5FF);
  glm::vec4 buttonTextColor{1};
  glm::vec4 textColor = hexColor(0xEEF2F8FF);
  glm::vec4 mutedTextColor = hexColor(0x9AA6B8FF);
  glm::vec4 trackColor = hexColor(0x3A4558FF);
  glm::vec4 fillColor = hexColor(0x4C9BFFFF);
  glm::vec4 knobColor{1};
  float fontSize = 20;
};

Canvas* createCanvas(const std::string& name, int sortOrder = 0);
Image* createImage(const std::string& name, GameObject* parent, const std::string& sprite = "",
                   glm::vec4 color = glm::vec4(1));
// A rounded 9-slice panel of the theme's panel sprite.
Image* createPanel(const std::string& name, GameObject* parent, const Theme& theme, glm::vec4 color);
Text* createText(const std::string& name, GameObject* parent, const std::string& text, float fontSize, glm::vec4 color,
                 TextAnchor alignment = TextAnchor::MiddleCenter);
// A pill button with a centred label (the label is the button object's child "Text").
Button* createButton(const std::string& name, GameObject* parent, const std::string& label, const Theme& theme,
                     glm::vec4 color);
// Track, fill and knob; value 0..1.
Slider* createSlider(const std::string& name, GameObject* parent, const Theme& theme);
// A switch: the theme's on and off sprites.
Toggle* createToggle(const std::string& name, GameObject* parent, const Theme& theme);
Dropdown* createDropdown(const std::string& name, GameObject* parent, const std::vector<std::string>& options,
                         const Theme& theme);
// The label of a button made by createButton.
Text* buttonLabel(const Button& button);

}  // namespace tc::ui
