// Registers the framework's component classes and event types for stored forms.
#include "framework/app/Registration.h"

#include <mutex>

#include "framework/app/Forms.h"
#include "framework/core/ClassRegistry.h"
#include "framework/stdctrls/Buttons.h"
#include "framework/stdctrls/ComCtrls.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/FileCtrl.h"
#include "framework/stdctrls/Menus.h"
#include "framework/stdctrls/StdCtrls.h"

namespace fw {

// The once_flag makes later calls return without registering anything again, and a caller on
// another thread waits until the first run has finished. If a registration throws, the flag stays
// unset, the exception reaches the caller and the next call runs the whole list again.
void RegisterFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterColorType();
        RegisterControlEventTypes();
        // These argument lists match TCloseEvent and TCloseQueryEvent in Forms.h, reference
        // parameters included.
        RegisterEventType<TObject*, TCloseAction&>();
        RegisterEventType<TObject*, bool&>();
        RegisterEventType<TObject*, TUDBtnType>();
        RegisterClasses<TForm, TGroupBox, TEdit, TMemo, TLabel, TButton, TCheckBox, TComboBox, TListBox>();
        RegisterClasses<TPanel, TRadioGroup, TImage, TShape, TBevel, TSplitter, TScrollBox>();
        RegisterClasses<TBitBtn, TSpeedButton, TPageControl, TTabSheet, TUpDown, TMenuItem, TPopupMenu>();
        RegisterClasses<TDriveComboBox, TDirectoryListBox, TFileListBox>();
        InstallPopupMenuHandler();
    });
}

}  // namespace fw
