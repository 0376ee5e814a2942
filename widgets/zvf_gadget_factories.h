// The factories of the gadget classes, registered with an application's
// class-factory registry under their object names ("gdtTable", ...), so
// that form descriptions and saved forms can make them by name.
#pragma once

class CZVFApplication;

// Registers every gadget class there is; an application calls it once
// before it loads forms. A name registered earlier keeps its first factory.
void ZVFRegisterGadgetFactories(CZVFApplication* app);
