/*
 * Gives each area a fixed name, which appendJson passes on as text; a value outside the enum falls
 * through the switch and also becomes "None".
 */
#include "game/core/Area.h"

#include "platform/events/Events.h"

std::string_view areaName(Area a) {
  switch (a) {
    case Area::Top:
      return "Top";
    case Area::Left:
      return "Left";
    case Area::Right:
      return "Right";
    case Area::Normal:
      return "Normal";
    case Area::CornerLeft:
      return "CornerLeft";
    case Area::CornerRight:
      return "CornerRight";
    case Area::None:
      return "None";
  }
  return "None";
}

void appendJson(std::string& out, Area a) { tc::appendJson(out, areaName(a)); }
