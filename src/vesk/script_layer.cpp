// vesk/script_layer: stand-in until the frame tree lands; the scripts' `render` then runs here.
#include "vesk/script_layer.h"

void CreateScriptLayer() {}
void DestroyScriptLayer() {}
