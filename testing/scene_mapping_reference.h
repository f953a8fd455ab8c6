// SPDX-License-Identifier: MIT

// An exact model of the scene pixel mapping library for its tests, its
// fuzzer and the catalogue's fault builds, written another way than the
// library: floors by an offset division, ties by comparing twice the
// fraction, float rounding by hand on the bits, snapped viewports in
// unbounded integers (scene_big_integer.h), scales as reduced fractions,
// and the causes of each frame refusal decided one by one. It calls nothing
// of the library and uses only its headers' records and constants. The
// printers of scene_mapping_printers.h come with it. A fault in the model
// itself ends the process with a message. Its three models have a file
// each: the per-surface mappings (scene_surface_reference.h), the frame
// layer's values (scene_frame_reference.h) and its refusals with the
// comparison of an answer against the models
// (scene_frame_refusal_reference.h); this header brings all three.

#ifndef TESTING_SCENE_MAPPING_REFERENCE_H_
#define TESTING_SCENE_MAPPING_REFERENCE_H_

#include "testing/scene_frame_reference.h"
#include "testing/scene_frame_refusal_reference.h"
#include "testing/scene_mapping_printers.h"
#include "testing/scene_surface_reference.h"

#endif  // TESTING_SCENE_MAPPING_REFERENCE_H_
