// Reads a stored form holding a package panel with a flow object and a dataset,
// and opens a table on a server through the installed server backend.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "classmodel/UVisualClass.h"
#include "datacontrols/TarvelRegistration.h"
#include "filedata/UTarvelDataSet.h"
#include "flow/WorkFlow.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "framework/stream/FormReader.h"
#include "recordstore/IFileDataSet.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fw::RegisterFrameworkClasses();
    uwf::RegisterClassModelClasses();
    tarvel::RegisterDataClasses();
    TForm form(nullptr);
    fw::ReadForm(&form, QStringLiteral("object Form1: TForm\n"
                                       "  object Panel1: TPackagePanel\n    _Title = 'Orders'\n"
                                       "    object Start1: TWorkFlow\n      Left = 10\n    end\n  end\n"
                                       "  object Orders: TTarvelDataSet\n    AccessFile = 'orders.XDB'\n  end\n"
                                       "end\n"));
    auto* panel = qobject_cast<TPackagePanel*>(form.FindComponent(QStringLiteral("Panel1")));
    auto* orders = qobject_cast<TTarvelDataSet*>(form.FindComponent(QStringLiteral("Orders")));
    auto* start = qobject_cast<TWorkFlow*>(form.FindComponent(QStringLiteral("Start1")));
    const bool read = panel && orders && start && start->Parent() == panel && panel->get_Title() == "Orders";
    std::printf("%s: panel %s, flow object %s, dataset %s\n", read ? "read" : "NOT READ", panel ? "found" : "missing",
                start ? "found" : "missing", orders ? "found" : "missing");
    // No server listens in this folder: the open fails, but in the server
    // backend, which the record store found beside its installed library.
    auto engine = rs::CreateFileDataSet();
    engine->PutAccessFile("postgresql:///none?host=/nonexistent-package-test&table=t");
    std::string error;
    try {
        engine->Open();
        error = engine->GetLastError();
    } catch (const std::exception& e) {
        error = e.what();
    }
    const bool backend = !engine->IsActive() && !error.empty() && error.find("not installed") == std::string::npos;
    std::printf("server backend %s: %s\n", backend ? "opened" : "NOT OPENED", error.c_str());
    return read && backend ? 0 : 1;
}
