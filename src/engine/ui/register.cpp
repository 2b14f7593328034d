/*
 * Makes the UI's components known to the type registry.
 */
#include "engine/ui/register.h"

#include "engine/ui/anchored_rect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "engine/ui/world_raycaster.h"

namespace Engine {

// Each type that an object can carry needs its line here. `LayoutGroup` and `LinearLayout` have
// none: they are abstract, and the concrete layouts name `LayoutGroup` as their base in
// `Describe`. A new layout, control or graphic is added with its header above and a line below.
void RegisterUiTypes() {
  Types::Register<Canvas>();
  Types::Register<WorldRaycaster>();
  Types::Register<CanvasGroup>();
  Types::Register<AnchoredRect>();
  Types::Register<ClipRect>();
  Types::Register<Image>();
  Types::Register<Label>();
  Types::Register<HorizontalLayout>();
  Types::Register<VerticalLayout>();
  Types::Register<GridLayout>();
  Types::Register<Button>();
  Types::Register<Slider>();
  Types::Register<ScrollView>();
  Types::Register<TextInput>();
  Types::Register<Dropdown>();
  Types::Register<EventSystem>();
}

} // namespace Engine
