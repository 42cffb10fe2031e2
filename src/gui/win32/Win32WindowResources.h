// Resource numbers of the program's artwork, shared by the resource script and the window.
// Plain #defines only: the resource compiler reads this file too.
#pragma once

// The first icon of the executable is the one the shell shows for the file.
#define IDI_CORVANTA_ANCHOR 1
#define IDB_CORVANTA_BACKGROUND 101
#define IDB_CORVANTA_SHIP 102
#define IDB_CORVANTA_SOLDIER 103
