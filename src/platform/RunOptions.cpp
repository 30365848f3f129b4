/*
 * Keeps one process-wide copy of the options, at their defaults until a caller replaces it.
 */
#include "platform/RunOptions.h"

namespace talvon {
namespace {

RunOptions current_options;

}  // namespace

const RunOptions& CurrentRunOptions() { return current_options; }

void SetRunOptions(const RunOptions& options) { current_options = options; }

}  // namespace talvon
