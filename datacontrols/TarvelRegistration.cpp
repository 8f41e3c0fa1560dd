// Registers the Tarvel data components and their event types for stored forms.
#include "datacontrols/TarvelRegistration.h"

#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBNavigator.h"
#include "datacontrols/TarvelDBText.h"
#include "datacontrols/TarvelDataSource.h"
#include "filedata/Brindle_TLB.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/core/ClassRegistry.h"

namespace tarvel {

void RegisterDataClasses() {
    fw::RegisterClasses<TTarvelDataSet, TTarvelDataSource, TTarvelDBEdit, TTarvelDBText, TTarvelDBGrid>();
    fw::RegisterClasses<TNavBtn, TTarvelDBNavigator>();
    RegisterProcEventType();
    fw::RegisterEventType<TObject*, QString, QString&>();
    fw::RegisterEventType<TObject*, QString>();  // also the grid's popup menu click
    fw::RegisterEventType<TColumnItem*, TGridCell*>();
    fw::RegisterEventType<TColumnItem*>();
}

}  // namespace tarvel
