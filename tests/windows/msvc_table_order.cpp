// Instantiates a generator's table so that Clang, targeting MSVC, lays it
// out (check_msvc_table_order.cmake reads the layout).
#include "recording_generator.h"

JWT::IJWTGenerator* MakeRecordingGenerator() { return new jwtgen_test::RecordingGenerator(); }
