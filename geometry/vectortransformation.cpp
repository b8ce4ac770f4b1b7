#include "geometry/vectortransformation.h"
