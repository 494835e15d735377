#pragma once

namespace platform {

// From here on each warning of the toolkit reaches the error output once: Qt tells some of its
// troubles (no runtime folder, say) at every look that meets them, which says nothing new.
// Debug and fatal messages, and any text past the first few hundred remembered, pass as they
// come.
void tellEachWarningOnce();

} // namespace platform
