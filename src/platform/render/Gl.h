#pragma once
// The GL API of the GL backends: libepoxy over desktop GL or GLES natively, the
// browser's WebGL 2 (GLES 3.0) on the web. Internal to render, ui and window.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace tc::detail {

// Desktop GL (GLSL 330) rather than GLES (GLSL 300 es).
inline bool desktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace tc::detail
