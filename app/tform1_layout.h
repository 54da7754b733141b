// The main window's stored layout, generated at build time from tform1.ui.
#pragma once

#include "platform/widgets/form_layout.h"

const FormLayout& TForm1Layout();
