// vesk/api/scripted_objects: the text frames' constructors and methods in the script state.
#include "vesk/api/scripted_objects.h"

#include "Plon/foundation/Color.h"
#include "Plon/frames/PlonFrameWidgets.h"
#include "Plon/widgets/FrameStyle.h"
#include "vesk/bind/bind.h"
#include "vesk/bind/dont_kill_me_bro.h"

namespace {

DontKillMeBro<TextFrame> MakeTextFrame(const std::string& text) {
  return DontKillMeBro<TextFrame>(new TextFrame(text, GetFrameStyle().text_style));
}

DontKillMeBro<FancyTextFrame> MakeFancyTextFrame(const std::string& text) {
  return DontKillMeBro<FancyTextFrame>(new FancyTextFrame(text, GetFrameStyle().text_style));
}

// The methods both text frame classes share: the frame's place, size and drawing.
template <typename T>
bind::Class<T>& AddFrameMethods(bind::Class<T>& frame_class) {
  return frame_class.template Method<&T::GetX>("GetX")
      .template Method<&T::GetY>("GetY")
      .template Method<&T::GetClipX1>("GetClipX1")
      .template Method<&T::GetClipY1>("GetClipY1")
      .template Method<&T::GetClipX2>("GetClipX2")
      .template Method<&T::GetClipY2>("GetClipY2")
      .template Method<&T::GetHeight>("GetHeight")
      .template Method<&T::SetPosition>("SetPosition")
      .template Method<&T::UpdateSize>("UpdateSize")
      .template Method<&T::Render>("Render")
      .template Method<&T::SetText>("SetText")
      .template Method<&T::GetText>("GetText");
}

// The scripts' way of colouring a plain text frame: no colour type is registered.
void Text_SetColor(TextFrame* frame, float r, float g, float b, float a) {
  frame->SetColor(Color(r, g, b, a));
}

}  // namespace

void RegisterScriptedObjects(lua_State* L) {
  bind::Class<TextFrame> text_frame(L, "TextFrame_Make");
  AddFrameMethods(text_frame.Constructor<&MakeTextFrame>())
      .Method<&TextFrame::GetWidth>("GetWidth")
      .Method<&TextFrame::SetTextSize>("SetTextSize");
  bind::Class<FancyTextFrame> fancy_text_frame(L, "FancyTextFrame_Make");
  AddFrameMethods(fancy_text_frame.Constructor<&MakeFancyTextFrame>());
  bind::Function<&Text_SetColor>(L, "Text_SetColor");
}
