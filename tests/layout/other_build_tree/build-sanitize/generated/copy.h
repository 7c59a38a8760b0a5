// A build tree of another configuration: its copies are not sources.
#include "painting/x.h"
