// The resource id of the programs' icon, shared by their resource scripts and
// the window class. A plain C macro, as the resource compiler reads it too.
#ifndef OILWEIGHT_PROGRAM_ICON_H
#define OILWEIGHT_PROGRAM_ICON_H

#define OILWEIGHT_PROGRAM_ICON 1

#endif
