// The viewer's own drawings: the tree's folder and leaf images and the dialog's icon.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/imaglist.h>

namespace steelfolio {

// A new 16 x 16 image list: closed folder, open folder, leaf (in TreeImage order).
wxImageList* CreateTreeImages();
// The dialog's 32 x 32 icon: the cross-section of an I-beam on a steel-blue plate.
wxIcon CreateDialogIcon();

}  // namespace steelfolio
