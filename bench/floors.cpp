/*
 * Compiled apart from the floor loops, so rare lengths cost them only a call.
 */
#include "floors.h"

namespace floors {

cVector3 normalizedOutOfLine(cVector3 v) { return v.normalize(); }
cVector2 normalizedOutOfLine(cVector2 v) { return v.normalize(); }

}  // namespace floors
