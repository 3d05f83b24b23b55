// vesk/api/texture_api_bind: script textures in the script state.
#pragma once

struct lua_State;

// Registers `Texture` and the class "WrappedTex_Internal" with the methods of its handles.
void RegisterTextureApi(lua_State* L);
