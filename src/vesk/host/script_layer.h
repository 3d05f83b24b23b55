// vesk/host/script_layer: the frame through which the scripts draw (their `render`), recreated with
// each script state.
#pragma once

#include "Plon/frames/PlonFrameBase.h"

// Renders by calling the scripts' `render`; draws a warning pattern when it returns true. Its
// destructor takes it out of the root tableau.
class Layer : public Destroyable<PlonFrame> {
 public:
  void Render() const override;
};

// The current script layer; null while no script state exists.
extern Layer* gScriptLayer;

// Creates the script layer in the root tableau; called at the end of StartScripting.
void CreateScriptLayer();
// Destroys it, which takes it out of the root tableau.
void DestroyScriptLayer();
