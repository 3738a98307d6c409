#pragma once
// What assistive tools see of labels: a caption is static text named by what it shows, one that
// acts on a click can be pressed; the sheets that paint columns of labels are empty panes out
// of sight, so that the labels stay the children of the window they lie on.

namespace qtui {

// Makes the interfaces above the ones the toolkit gives labels and sheets; once is enough.
void InstallAccessibleCaptions();

}  // namespace qtui
