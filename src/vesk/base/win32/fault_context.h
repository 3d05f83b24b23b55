// vesk/base/win32/fault_context: the processor context of the exception being handled (a CONTEXT),
// for the stack walk to start where it happened; null outside one.
#pragma once

const void* FaultContext();
