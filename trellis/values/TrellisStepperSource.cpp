/*
 * Instantiates the stepper source for double and float.
 */
#include "trellis/values/TrellisStepperSource.h"

template class TrellisStepperSource<double>;
template class TrellisStepperSource<float>;
