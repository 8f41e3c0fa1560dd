/*
 * Loads a stored form, then looks its components up by name at each use. A button press runs the
 * flow first, because the flow object's focus handler raises the count in Orders that the label
 * then shows.
 */
#include "OrderForm.h"

TOrderForm::TOrderForm(TComponent* AOwner, const QString& Path) : TForm(AOwner) {
    fw::InitInheritedComponent(this, Path);
}

void TOrderForm::Button1Click(TObject*) {
    auto* flow = qobject_cast<TWorkFlowOBJ*>(FindComponent(QStringLiteral("TakeOrder")));
    flow->RunFlow(true);
    auto* orders = qobject_cast<TVariable*>(FindComponent(QStringLiteral("Orders")));
    auto* name = qobject_cast<TEdit*>(FindComponent(QStringLiteral("EdName")));
    qobject_cast<TLabel*>(FindComponent(QStringLiteral("LabelResult")))
        ->setCaption(QStringLiteral("Order %1 for %2").arg(orders->get_Value(), name->getText()));
}

void TOrderForm::TakeOrderFocus(TObject*, bool) {
    auto* orders = qobject_cast<TVariable*>(FindComponent(QStringLiteral("Orders")));
    // The count is kept as text; toInt gives 0 for text that is no number, so counting then
    // restarts at 1.
    orders->set_Value(QString::number(orders->get_Value().toInt() + 1));
}

void TOrderForm::Reset() {
    qobject_cast<TVariable*>(FindComponent(QStringLiteral("Orders")))->set_Value(QStringLiteral("0"));
}
