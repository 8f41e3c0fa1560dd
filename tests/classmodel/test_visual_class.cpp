// Class boxes and their members: settings, creation, numbering, removal,
// labels, width fitting and the stored form.

#include "ClassModelFixture.h"
#include "framework/stdctrls/StdCtrls.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

using classtest::Board;

namespace {

// Holds both flags so that one expectation compares them together.
struct ShowState {
    bool Properties;
    bool Methods;
    bool operator==(const ShowState&) const = default;
};
// Lets a failed expectation print the two flags in readable form.
std::ostream& operator<<(std::ostream& Os, const ShowState& S) {
    return Os << '(' << S.Properties << ',' << S.Methods << ')';
}
ShowState ShowOf(const TVisualClass* C) { return {C->get_ShowProperties(), C->get_ShowMethods()}; }

}  // namespace

TEST(VisualClass, NewBoxDefaultsAndBecomesCurrent) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    // Creating a box makes it the current class, which is program-wide state that new members
    // depend on.
    EXPECT_EQ(uwf::CurrentVisualClass, c);
    EXPECT_EQ(c->get_Class_Name(), QStringLiteral("New Class"));
    EXPECT_EQ(c->getWidth(), 100);
    EXPECT_EQ(c->getHeight(), 100);
    EXPECT_EQ(c->get_Area_Color(), 0xC0DCC0);
    EXPECT_EQ(c->get_Property_Color(), clBlack);
    EXPECT_EQ(c->get_Method_Color(), clBlack);
    EXPECT_TRUE(c->get_ShowProperties());
    EXPECT_TRUE(c->get_ShowMethods());
    EXPECT_EQ(c->get_ChildClasses()->Count(), 0);
    // Setting this to true is a command that adds a property, so a new box with no members reads
    // false.
    EXPECT_FALSE(c->get_AddProperty());
    delete c;
    // Deleting the current box clears the pointer, so it is not left dangling.
    EXPECT_EQ(uwf::CurrentVisualClass, nullptr);
}

TEST(VisualClass, ChildClassItemsShowTheirNameAndCopyOnlyNameAndFile) {
    Board b;
    TChildClass* list = b.Class(QStringLiteral("VisualClass1"))->get_ChildClasses();
    TChildClassItem* named = list->Add();
    named->setChildClassName(QStringLiteral("概念車"));
    named->setComponentName(QStringLiteral("VisualClass2"));
    named->setInheritPackageFileName(QStringLiteral("p.pkg"));
    TChildClassItem* empty = list->Add();
    EXPECT_EQ(named->GetDisplayName(), QStringLiteral("Child Class << 概念車 >>"));
    EXPECT_EQ(empty->GetDisplayName(), QStringLiteral("Child Class << EMPTY >>"));
    // The target keeps its own component name, empty here, while the class name and package file
    // are taken over.
    empty->Assign(named);
    EXPECT_EQ(empty->getChildClassName(), QStringLiteral("概念車"));
    EXPECT_EQ(empty->getInheritPackageFileName(), QStringLiteral("p.pkg"));
    EXPECT_EQ(empty->getComponentName(), QString());
    // Only the letters A to Z are compared without case.
    TChildClassItem* latin = list->Add();
    latin->setChildClassName(QStringLiteral("Car"));
    EXPECT_EQ(list->FindByClassName(QStringLiteral("cAR")), latin);
    // The whole name has to match; the beginning of one is not enough.
    EXPECT_EQ(list->FindByClassName(QStringLiteral("Ca")), nullptr);
}

TEST(VisualClass, ShowFlagsRefuseTrueForAnEmptyListAndDoubleClicksCycle) {
    Board b;
    TVisualClass* empty = b.Class(QStringLiteral("VisualClass1"));
    // A new box has the flag on although its list is empty, so it is turned off first. After that
    // it cannot be turned on again until there is a method to show.
    empty->set_ShowMethods(false);
    empty->set_ShowMethods(true);
    EXPECT_FALSE(empty->get_ShowMethods());

    TVisualClass* c = b.Class(QStringLiteral("VisualClass2"));
    Board::Properties(c, {QStringLiteral("a")});
    Board::Methods(c, {QStringLiteral("m")});
    // Each double click moves one step on from both lists shown: methods only, neither, properties
    // only, and both again. The fourth step returns to the start.
    const ShowState expected[] = {{false, true}, {false, false}, {true, false}, {true, true}};
    for (const ShowState& e : expected) {
        c->DblClick();
        EXPECT_EQ(ShowOf(c), e);
    }
    // At design time a double click changes nothing.
    c->SetDesigning(true, false);
    c->DblClick();
    EXPECT_EQ(ShowOf(c), (ShowState{true, true}));
}

TEST(VisualClass, MemberColoursFollowTheClassColourUnlessChanged) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    TPropertyOBJ* black = c->AddProperty();
    TPropertyOBJ* blue = c->AddProperty();
    TMethodOBJ* method = c->AddMethod();
    EXPECT_EQ(black->getColor(), clBlack);
    // From here on this property has a colour of its own and no longer follows the class.
    blue->setColor(clBlue);
    // Only the property that still has the class's previous colour turns red. The method stays
    // black, since methods follow a colour of their own.
    c->set_Property_Color(clRed);
    EXPECT_EQ(black->getColor(), clRed);
    EXPECT_EQ(blue->getColor(), clBlue);
    EXPECT_EQ(method->getColor(), clBlack);
    c->set_Method_Color(clGreen);
    EXPECT_EQ(method->getColor(), clGreen);
    c->set_Area_Color(clYellow);
    EXPECT_EQ(c->get_Area_Color(), clYellow);
}

TEST(VisualClass, RenamingIgnoresEmptyAndFillsAnEmptyDescription) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    c->set_Class_Name(QString());
    EXPECT_EQ(c->get_Class_Name(), QStringLiteral("New Class"));
    // The description is still empty at this point, so it takes over the new name.
    c->set_Class_Name(QStringLiteral("汽車"));
    EXPECT_EQ(c->get_Class_Desc(), QStringLiteral("汽車"));
    c->set_Class_Desc(QStringLiteral("CAR"));
    // An empty description is ignored too. Had it been stored, the next renaming would have filled
    // it with 車 instead of leaving CAR.
    c->set_Class_Desc(QString());
    c->set_Class_Name(QStringLiteral("車"));
    EXPECT_EQ(c->get_Class_Name(), QStringLiteral("車"));
    EXPECT_EQ(c->get_Class_Desc(), QStringLiteral("CAR"));
}

TEST(VisualClass, MembersAreNamedAndNumberedInCreationOrder) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    // Setting the flag creates the first property, so the AddProperty call below returns the
    // second.
    c->set_AddProperty(true);
    TPropertyOBJ* second = c->AddProperty();
    TMethodOBJ* method = c->AddMethod();
    ASSERT_EQ(c->PropertyCount(), 2);
    TVisualProperty* first = c->PropertyByIndex(0);
    // Component names count from 1 and member numbers from 0, so VisualClass1Prop2 has PropertyNo
    // 1.
    EXPECT_EQ(first->getName(), QStringLiteral("VisualClass1Prop1"));
    EXPECT_EQ(second->getName(), QStringLiteral("VisualClass1Prop2"));
    EXPECT_EQ(first->get_PropertyName(), QStringLiteral("NewProp1"));
    EXPECT_EQ(second->get_PropertyDesc(), QStringLiteral("NewProp2"));
    EXPECT_EQ(second->PropertyNo(), 1);
    EXPECT_EQ(first->get_DataSize(), 5);
    EXPECT_TRUE(first->get_CanNull());
    EXPECT_EQ(first->InheritPropertyID(), -1);
    EXPECT_EQ(first->get_PropertyScope(), uwf::asPublic);
    EXPECT_EQ(first->Parent(), c);
    // The form owns the member as a component, while the class box is its Parent.
    EXPECT_EQ(first->getOwner(), b.Form.get());
    EXPECT_EQ(method->getName(), QStringLiteral("VisualClass1Method1"));
    EXPECT_EQ(method->get_MethodName(), QStringLiteral("NewMethod1"));
    EXPECT_EQ(method->get_DelayMSecs(), 90);
    EXPECT_EQ(method->get_TriggerColor(), 0xFF0080);
    EXPECT_EQ(method->get_InheritMethodID(), -1);
    // An index outside the list gives null at both ends, so callers can probe without checking the
    // count.
    EXPECT_EQ(c->PropertyByIndex(2), nullptr);
    EXPECT_EQ(c->PropertyByIndex(-1), nullptr);
    EXPECT_EQ(TVisualClass::FindProperty(c, QStringLiteral("NewProp2")), second);
    // Property names are compared with case, unlike the class names in the child list.
    EXPECT_EQ(TVisualClass::FindProperty(c, QStringLiteral("newprop2")), nullptr);
}

TEST(VisualClass, FailedCreationsChangeNoList) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    // Takes the component name that the first new property would get, which makes its creation
    // fail.
    auto* squatter = new TVariable(b.Form.get());
    squatter->setName(QStringLiteral("VisualClass1Prop1"));
    const int components = b.Form->ComponentCount();
    EXPECT_THROW(c->AddProperty(), fw::EComponentError);
    EXPECT_EQ(c->PropertyCount(), 0);
    // The component that could not be named must leave the form again, not just stay out of the
    // class's list.
    EXPECT_EQ(b.Form->ComponentCount(), components);

    // One entry in the child list is enough to block new members, whether they are asked for by
    // method or through the flag.
    c->get_ChildClasses()->Add()->setChildClassName(QStringLiteral("child"));
    EXPECT_THROW(c->AddMethod(), fw::EAbort);
    EXPECT_THROW(c->set_AddProperty(true), fw::EAbort);
    EXPECT_EQ(c->MethodCount(), 0);

    // With no current class there is nothing for a new member to belong to, so the constructors
    // themselves throw.
    delete c;
    ASSERT_EQ(uwf::CurrentVisualClass, nullptr);
    EXPECT_THROW(TPropertyOBJ{b.Form.get()}, fw::Exception);
    EXPECT_THROW(TMethodOBJ{b.Form.get()}, fw::Exception);
    // The count was taken with the class box still on the form, so one less means that only the
    // box is gone and the two failed members left nothing behind.
    EXPECT_EQ(b.Form->ComponentCount(), components - 1);
}

TEST(VisualClass, RemovalRenumbersAndRefitsWhileOthersRemain) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    Board::Properties(c, {QStringLiteral("a"), QStringLiteral("longest_name"), QStringLiteral("c")});
    Board::Methods(c, {QStringLiteral("m1"), QStringLiteral("m2")});
    // Far wider than the labels need, so the refit after the removal is visible.
    c->setWidth(300);
    c->PropertyByIndex(1)->Delete();
    ASSERT_EQ(c->PropertyCount(), 2);
    EXPECT_EQ(c->PropertyByIndex(1)->get_PropertyName(), QStringLiteral("c"));
    // The property after the removed one moves down from number 2 to 1, which keeps number and
    // list index equal.
    EXPECT_EQ(c->PropertyByIndex(1)->PropertyNo(), 1);
    EXPECT_EQ(c->getWidth(), 2 + 10);  // the longest remaining label, "m1"
    c->MethodByIndex(0)->Delete();
    EXPECT_EQ(c->MethodByIndex(0)->MethodNo(), 0);
    EXPECT_EQ(c->MethodByIndex(0)->get_MethodName(), QStringLiteral("m2"));

    c->PropertyByIndex(0)->Delete();
    // Widened again because the removal just above has refitted the box.
    c->setWidth(250);
    // With no property left there is no refit. Had there been one, the label "m2" would have given
    // 2 + 10 = 12.
    c->PropertyByIndex(0)->Delete();  // the last one: the box keeps its width
    EXPECT_EQ(c->PropertyCount(), 0);
    EXPECT_EQ(c->getWidth(), 250);
}

TEST(VisualClass, FitWidthNeedsPropertiesAndMethodsAndCountsCharacters) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    TPropertyOBJ* p = c->AddProperty();
    p->set_PropertyName(QStringLiteral("x"));
    // With a property but no method the box keeps the width of a new one.
    EXPECT_EQ(c->getWidth(), 100);
    TMethodOBJ* m = c->AddMethod();
    m->set_MethodName(QStringLiteral("run"));
    p->set_PropertyName(QStringLiteral("車號"));
    // The width is the longest label's character count plus 10. "run" has 3 characters and 車號 has
    // 2, so the wide glyphs count as one each and the method decides.
    EXPECT_EQ(c->getWidth(), 3 + 10);
    p->set_PropertyDesc(QStringLiteral("plate number"));
    p->set_ShowDesc(true);
    // A shown description adds its length to the name's: 2 for 車號 and 12 for "plate number", plus
    // 10, makes 24.
    EXPECT_EQ(c->getWidth(), 2 + 12 + 10);
    c->SetBounds(40, 50, c->getWidth(), 60);
    // Fitting also places the anchor points, even when the width stays the same.
    c->FitWidthToMembers();
    const TAnchorPoints& a = c->AnchorPoints;
    // Each anchor lies one pixel outside the middle of its side. With left 40, top 50, width 24
    // and height 60, the middle is x = 52 and y = 80, the bottom anchor is at 50 + 60 + 1 = 111
    // and the right one at 65.
    EXPECT_EQ(a.Top, TPoint(40 + 12, 49));
    EXPECT_EQ(a.Bottom, TPoint(40 + 12, 111));
    EXPECT_EQ(a.Left, TPoint(39, 80));
    EXPECT_EQ(a.Right, TPoint(40 + 24 + 1, 80));
}

TEST(VisualProperty, KeyFlagSetsCanNullToItsOpposite) {
    Board b;
    TPropertyOBJ* p = b.Class(QStringLiteral("VisualClass1"))->AddProperty();
    p->set_KeyProperty(true);
    EXPECT_FALSE(p->get_CanNull());
    // Clearing the key flag allows null again, so the two flags move together in both directions.
    p->set_KeyProperty(false);
    EXPECT_TRUE(p->get_CanNull());
    p->set_DefaultValue(QStringLiteral("x"));
    // The class has no instance here, so the current value is the default value.
    EXPECT_EQ(p->CurrentValue(), QVariant(QStringLiteral("x")));
}

TEST(VisualProperty, LabelsAndHints) {
    Board b;
    auto* variable = new TVariable(b.Form.get());
    variable->setName(QStringLiteral("Variable1"));
    variable->set_Desc(QStringLiteral("駕駛人性別"));
    TVisualClass* car = b.Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"));
    Board::Properties(
        car, {QStringLiteral("車號"), QStringLiteral("左前輪"), QStringLiteral("駕駛人性別"), QStringLiteral("x")});
    car->PropertyByIndex(0)->set_KeyProperty(true);
    car->PropertyByIndex(2)->set_WorkWithVariableOBJ(true);
    car->PropertyByIndex(2)->set_VariableOBJ(variable);
    TVisualProperty* x = car->PropertyByIndex(3);
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 250);
    conceptCar->set_InheritClass(car);

    // Setup, where given, runs just before the label is read and its changes stay for the cases
    // after it.
    struct Case {
        TVisualProperty* Property;
        std::function<void()> Setup;
        QString Label;
    };
    // The order of the cases matters. x is first bound to a variable type and then set back to a
    // plain one, and the renaming of car comes last because earlier cases expect 汽車 in their
    // labels.
    const Case cases[] = {
        {car->PropertyByIndex(1), {}, QStringLiteral("  ◎左前輪:String")},
        {car->PropertyByIndex(0), {}, QStringLiteral("※◎車號:String")},
        {conceptCar->PropertyByIndex(1), {}, QStringLiteral("  ◎汽車::左前輪:String")},
        {car->PropertyByIndex(2), {}, QStringLiteral("  ◎駕駛人性別:Type( 駕駛人性別 )")},
        // An inherited row takes its type from the parent's property at its position.
        {conceptCar->PropertyByIndex(2), {}, QStringLiteral("  ◎汽車::駕駛人性別:Type( 駕駛人性別 )")},
        {x, [&] { x->set_WorkWithVariableOBJ(true); }, QStringLiteral("  ◎x:Type(?)")},
        {x,
         [&] {
             // Undoes the case before; otherwise the label would go on showing Type(?) instead of
             // the data type.
             x->set_WorkWithVariableOBJ(false);
             x->set_DataType(uwf::vdtInteger);
             x->set_PropertyDesc(QStringLiteral("d"));
             x->set_ShowDesc(true);
         },
         QStringLiteral("  ◎x (d):Integer")},
        // The parent's current name is shown after a rename.
        {conceptCar->PropertyByIndex(1), [&] { car->set_Class_Name(QStringLiteral("車")); },
         QStringLiteral("  ◎車::左前輪:String")},
    };
    for (const Case& c : cases) {
        // Calling an empty std::function would throw, so cases without a Setup skip it.
        if (c.Setup) c.Setup();
        EXPECT_EQ(c.Property->Label(), c.Label);
    }
    // The hint is expected to match the label once the box has been painted. x still has the
    // settings from its last case.
    Board::Paint(car);
    EXPECT_EQ(x->getHint(), QStringLiteral("  ◎x (d):Integer"));
}

TEST(VisualProperty, VariableBindingTakesTheIndexAndIsClearedWithTheVariable) {
    Board b;
    auto* variable = new TVariable(b.Form.get());
    variable->setName(QStringLiteral("Variable1"));
    variable->set_ArrayCount(2);
    // Index 1 is the second of the two elements, and binding below takes over whichever index the
    // variable has at that moment.
    variable->set_Value_Index(1);
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"));
    TPropertyOBJ* p = c->AddProperty();
    p->set_WorkWithVariableOBJ(true);
    p->set_VariableOBJ(variable);
    EXPECT_EQ(p->VariableIndex(), 1);
    // The property does not own the variable. When it goes, the pointer, the flag and the index
    // are all reset, so the property falls back to its own data type.
    delete variable;
    EXPECT_EQ(p->get_VariableOBJ(), nullptr);
    EXPECT_FALSE(p->get_WorkWithVariableOBJ());
    EXPECT_EQ(p->VariableIndex(), -1);

    // No array count or index is set here, so binding leaves the index at -1, which stands for no
    // element.
    auto* single = new TVariable(b.Form.get());
    single->setName(QStringLiteral("Variable2"));
    p->set_VariableOBJ(single);
    EXPECT_EQ(p->VariableIndex(), -1);
}

TEST(VisualMethod, Labels) {
    Board b;
    TVisualClass* car = b.Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"));
    TMethodOBJ* m = car->AddMethod();
    EXPECT_EQ(m->Label(), QStringLiteral("◇NewMethod1 ( )"));
    m->set_MethodName(QStringLiteral("靜止"));
    // The description follows the new name until it is given a text of its own.
    EXPECT_EQ(m->get_MethodDesc(), QStringLiteral("靜止"));
    m->set_MethodDesc(QStringLiteral("stop"));
    m->set_ShowDesc(true);
    EXPECT_EQ(m->Label(), QStringLiteral("◇靜止<stop> ( )"));
    TVisualClass* conceptCar = b.Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"));
    conceptCar->set_InheritClass(car);
    // The inherited row shows the parent's class and method names, but its description is
    // NewMethod1 and not the parent's "stop". That the description is shown at all comes from the
    // parent's setting.
    EXPECT_EQ(conceptCar->MethodByIndex(0)->Label(), QStringLiteral("◇汽車::靜止<NewMethod1> ( )"));
}

TEST(VisualMethod, ScopeSetsTheHighlightColour) {
    Board b;
    TMethodOBJ* m = b.Class(QStringLiteral("VisualClass1"))->AddMethod();
    // Before a scope is set the highlight is the window colour, which none of the scopes below
    // gives.
    EXPECT_EQ(m->HighlightColor(), clWindow);
    const std::pair<uwf::TArgumentScope, TColor> cases[] = {
        {uwf::asPrivate, clWhite}, {uwf::asProtected, 0xFFFF80}, {uwf::asPublic, 0x80FF80}};
    for (const auto& [scope, colour] : cases) {
        // The same method goes through all three scopes, so each new scope has to replace the
        // colour of the one before.
        m->set_MethodScope(scope);
        EXPECT_EQ(m->HighlightColor(), colour);
    }
}

TEST(VisualClass, StoredFormCarriesTheCountAndIsReadBackInMemberNumberOrder) {
    // Declared outside the block so that the text outlives the first board, which is gone before
    // the second one is made.
    QString text;
    {
        Board b;
        TVisualClass* c = b.Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"));
        Board::Properties(c, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                              QStringLiteral("e"), QStringLiteral("f")});
        Board::Methods(c, {QStringLiteral("m")});
        text = fw::WriteForm(b.Form.get());
    }
    EXPECT_TRUE(text.contains(QStringLiteral("_PropertyCount = 6"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("_ChildClasses = <>"))) << text.toStdString();
    // Store the first property last, numbered 0, as the demonstration's form does.
    auto lineOf = [&](const QString& Name) { return text.lastIndexOf(u'\n', text.indexOf(Name)) + 1; };
    const qsizetype from = lineOf(QStringLiteral("object VisualClass1Prop1"));
    const qsizetype to = lineOf(QStringLiteral("object VisualClass1Prop2"));
    // These stop the test if an object was not found or the order is not as assumed, before the
    // text is cut with wrong positions.
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    // Covers the whole first property, up to the line where the second begins.
    const QString block = text.mid(from, to - from);
    text.remove(from, to - from);
    // The position is looked up after the removal, because taking the block out shifts all that
    // follows. The properties now stand in the text as b, c, d, e, f, a.
    text.insert(lineOf(QStringLiteral("object VisualClass1Method1")), block);

    Board read;
    // The text holds a panel of its own, so the board's must go before reading.
    delete read.Panel;
    fw::ReadForm(read.Form.get(), text);
    auto* c = qobject_cast<TVisualClass*>(read.Form->FindComponent(QStringLiteral("VisualClass1")));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->PropertyCount(), 6);
    EXPECT_EQ(c->StoredPropertyCount(), 6);
    // Although a was read last, its stored number 0 puts it first again, and f with number 5
    // closes the list.
    EXPECT_EQ(c->PropertyByIndex(0)->get_PropertyName(), QStringLiteral("a"));
    EXPECT_EQ(c->PropertyByIndex(0)->getName(), QStringLiteral("VisualClass1Prop1"));
    EXPECT_EQ(c->PropertyByIndex(5)->get_PropertyName(), QStringLiteral("f"));
    EXPECT_EQ(c->MethodCount(), 1);
    // Writing the same form twice must give the same text, so writing may not change what it
    // writes.
    EXPECT_EQ(fw::WriteForm(read.Form.get()), fw::WriteForm(read.Form.get()));
}

TEST(VisualClass, DropsCentreAcceptedElementsAtTheDropPoint) {
    Board b;
    TVisualClass* c = b.Class(QStringLiteral("VisualClass1"), QString(), 50, 40);
    auto* variable = new TVariable(b.Form.get());
    variable->setName(QStringLiteral("Variable1"));
    variable->SetParent(b.Panel);
    variable->SetBounds(0, 0, 40, 20);
    TVisualClass* other = b.Class(QStringLiteral("VisualClass2"), QString(), 300, 40);
    // An edit field is neither a variable nor a class box, so it stands for the elements that are
    // refused.
    auto* edit = new TEdit(b.Form.get());
    edit->setName(QStringLiteral("Edit1"));
    edit->SetParent(b.Panel);
    edit->SetBounds(0, 0, 60, 20);
    struct Case {
        TControl* Dragged;
        bool Accepted;
    };
    for (const Case& k : {Case{variable, true}, Case{other, true}, Case{edit, false}}) {
        SCOPED_TRACE(k.Dragged->getName().toStdString());
        // Starts as the opposite of what is expected, so DragOver has to set it in both cases.
        bool accept = !k.Accepted;
        c->DragOver(k.Dragged, 10, 10, dsDragMove, accept);
        EXPECT_EQ(accept, k.Accepted);
        const TRect before = k.Dragged->BoundsRect();
        // Called for the refused element as well: DragDrop has to check for itself and leave it
        // where it is.
        c->DragDrop(k.Dragged, 10, 10);
        // The drop point counts from the box's corner at 50, 40. The variable is 40 by 20, so its
        // left edge lands at 50 + 10 - 20 = 40 and its top at 40 + 10 - 10 = 40. The other box,
        // 100 by 100, lands at 10, 0.
        if (k.Accepted)
            EXPECT_EQ(k.Dragged->BoundsRect(),
                      Bounds(50 + 10 - k.Dragged->getWidth() / 2, 40 + 10 - k.Dragged->getHeight() / 2,
                             k.Dragged->getWidth(), k.Dragged->getHeight()));
        else
            EXPECT_EQ(k.Dragged->BoundsRect(), before);
    }
}
