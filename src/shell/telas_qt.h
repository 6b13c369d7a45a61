#pragma once

namespace kadrel {

// Installs the forms the layers below ask for through their hooks: the Qt
// message boxes, the error dialog and the database chooser. The program calls
// it at start, before anything can show a box.
void InstalaTelasQt();

} // namespace kadrel
