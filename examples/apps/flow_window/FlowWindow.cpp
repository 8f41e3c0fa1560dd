#include "FlowWindow.h"

#include "framework/core/Exception.h"

namespace {
// The component called Name, of class T; a stored form without it is broken.
template <class T>
T* Find(TForm* Form, const char* Name) {
    auto* c = qobject_cast<T*>(Form->FindComponent(QString::fromLatin1(Name)));
    if (!c) throw fw::Exception(QStringLiteral("FlowWindow.dfm has no %1").arg(QLatin1String(Name)));
    return c;
}
}  // namespace

TFlowWindow::TFlowWindow(TComponent* AOwner) : TFlowWindow(AOwner, QStringLiteral(":/forms/FlowWindow.dfm")) {}

TFlowWindow::TFlowWindow(TComponent* AOwner, const QString& Path) : TForm(AOwner) {
    fw::InitInheritedComponent(this, Path);
    PackagePanel1 = Find<TPackagePanel>(this, "PackagePanel1");
    Start = Find<TWorkFlowOBJ>(this, "Start");
    Status = Find<TVariable>(this, "Status");
    Closed = Find<TVariable>(this, "Closed");
    PlaceOrder = Find<TButton>(this, "PlaceOrder");
    Outcome = Find<TEdit>(this, "Outcome");
}

void TFlowWindow::PlaceOrderClick(TObject*) {
    Status->set_Value(QStringLiteral("new"));
    Closed->set_Value(QStringLiteral("False"));
    Start->RunFlow(true);  // returns when no link is left
    Outcome->setText(QStringLiteral("status %1, closed %2").arg(Status->get_Value(), Closed->get_Value()));
}

// An error raised here is caught by the flow engine: the node's Except branch
// runs (Notify), then its Finally branch (Release), and the run goes on along
// Next because _Stop_flow_if_except is False.
void TFlowWindow::ChargeCard(TObject*, bool) {
    Status->set_Value(QStringLiteral("charging"));
    throw fw::Exception(QStringLiteral("Card declined"));
}

void TFlowWindow::NotifyCustomer(TObject*, bool) { Status->set_Value(QStringLiteral("declined")); }

void TFlowWindow::ReleaseStock(TObject*, bool) { Closed->set_Value(QStringLiteral("True")); }
