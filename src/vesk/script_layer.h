// vesk/script_layer: the frame through which the scripts draw (their `render`), recreated with
// each script state.
#pragma once

// Creates the script layer in the root tableau; called at the end of StartScripting.
void CreateScriptLayer();
// Destroys it, which takes it out of the root tableau.
void DestroyScriptLayer();
