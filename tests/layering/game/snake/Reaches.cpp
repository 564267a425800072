// A fixture for the layering check: a game file that reaches into the executable.
#include "app/Sim.h"
