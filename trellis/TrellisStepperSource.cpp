/*
 * Explicitly instantiates the stepper source template for double and float.
 */
#include "trellis/TrellisStepperSource.h"

template class TrellisStepperSource<double>;
template class TrellisStepperSource<float>;
