#include "datacontrols/TarvelRegistration.h"

#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBNavigator.h"
#include "datacontrols/TarvelDBText.h"
#include "datacontrols/TarvelDataSource.h"
#include "filedata/Brindle_TLB.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/ClassRegistry.h"

namespace tarvel {

void RegisterDataClasses() {
    fw::RegisterClasses<TTarvelDataSet, TTarvelDataSource, TTarvelDBEdit, TTarvelDBText>();
    fw::RegisterClasses<TNavBtn, TTarvelDBNavigator>();
    RegisterProcEventType();
    fw::RegisterEventType<TObject*, QString, QString&>();
    fw::RegisterEventType<TObject*, QString>();
}

}  // namespace tarvel
