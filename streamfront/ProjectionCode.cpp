#include "streamfront/ProjectionCode.h"

namespace streamfront {

QString ProjectionCode;

}  // namespace streamfront
