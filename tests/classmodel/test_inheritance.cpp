// Inheritance between class boxes, step by step.

#include "ClassModelFixture.h"

using classtest::Board;

namespace {

// A parent "汽車" with properties A (private), B, C (key) and methods M, P (private).
struct Family : Board {
    TVisualClass* Parent = Class(QStringLiteral("VisualClass1"), QStringLiteral("汽車"));
    // Null until the constructor body creates it, after the parent has all its members.
    TVisualClass* Child = nullptr;

    Family() {
        Properties(Parent, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Private members are the ones a child must not receive, so A and P are there to be left
        // out.
        Parent->PropertyByIndex(0)->set_PropertyScope(uwf::asPrivate);
        Parent->PropertyByIndex(2)->set_KeyProperty(true);
        // Has to come after set_KeyProperty, which sets the opposite value itself. The pair key
        // and nullable is unusual on purpose: it shows whether a copy keeps both settings.
        Parent->PropertyByIndex(2)->set_CanNull(true);
        Parent->PropertyByIndex(2)->set_DataSize(12);
        Methods(Parent, {QStringLiteral("M"), QStringLiteral("P")});
        Parent->MethodByIndex(1)->set_MethodScope(uwf::asPrivate);
        Parent->MethodByIndex(0)->set_DelayMSecs(7);
        Child = Class(QStringLiteral("VisualClass2"), QStringLiteral("概念車"), 250);
        // Given before any inheriting, so the tests can see that inherited members are added
        // behind the child's own.
        Properties(Child, {QStringLiteral("own")});
    }

    // Property names in index order, so one comparison covers both content and sequence.
    QStringList Names(const TVisualClass* C) const {
        QStringList out;
        for (int i = 0; i < C->PropertyCount(); ++i) out << C->PropertyByIndex(i)->get_PropertyName();
        return out;
    }
};

}  // namespace

TEST(Inheritance, CopiesNonPrivateMembersWithTheirOriginAndRegistersTheChild) {
    Family f;
    f.Child->set_InheritClass(f.Parent);
    EXPECT_TRUE(f.Child->get_IsInherited());
    EXPECT_EQ(f.Child->get_InheritClass(), f.Parent);
    EXPECT_EQ(f.Names(f.Child), (QStringList{QStringLiteral("own"), QStringLiteral("B"), QStringLiteral("C")}));

    struct Expect {
        int Index;
        int SourcePosition;
        QString Desc;
    };
    // The source position counts the parent's whole list, private members included: B is 1 there,
    // not 0. It equals the index in the child just because the single own property fills the place
    // of the skipped A.
    for (const Expect& e : {Expect{1, 1, QStringLiteral("NewProp2")}, Expect{2, 2, QStringLiteral("NewProp3")}}) {
        TVisualProperty* p = f.Child->PropertyByIndex(e.Index);
        EXPECT_EQ(p->InheritClassName(), QStringLiteral("汽車"));
        EXPECT_EQ(p->InheritPropertyID(), e.SourcePosition);
        EXPECT_EQ(p->get_PropertyDesc(), e.Desc);
    }
    TVisualProperty* key = f.Child->PropertyByIndex(2);
    EXPECT_TRUE(key->get_KeyProperty());
    EXPECT_TRUE(key->get_CanNull());  // as the source had it, not the key writer's opposite
    EXPECT_EQ(key->get_DataSize(), 12);

    // M alone arrives, since P is private. The assertion guards the index used next.
    ASSERT_EQ(f.Child->MethodCount(), 1);
    TVisualMethod* m = f.Child->MethodByIndex(0);
    EXPECT_EQ(m->get_MethodName(), QStringLiteral("M"));
    EXPECT_EQ(m->get_MethodDesc(), QStringLiteral("NewMethod1"));
    EXPECT_EQ(m->get_InheritClassName(), QStringLiteral("汽車"));
    EXPECT_EQ(m->get_InheritMethodID(), 0);
    EXPECT_EQ(m->get_DelayMSecs(), 7);

    // The link is kept at both ends: the child points to its parent, and the parent lists the
    // child by class name and component name.
    ASSERT_EQ(f.Parent->get_ChildClasses()->Count(), 1);
    TChildClassItem* entry = f.Parent->get_ChildClasses()->Items(0);
    EXPECT_EQ(entry->getChildClassName(), QStringLiteral("概念車"));
    EXPECT_EQ(entry->getComponentName(), QStringLiteral("VisualClass2"));
    EXPECT_FALSE(entry->getIsClassInPackage());
    EXPECT_EQ(f.Child->Title(), QStringLiteral("概念車 < Inherited : 汽車 > "));
}

TEST(Inheritance, InheritedMembersAndParentsWithChildrenRefuseChanges) {
    Family f;
    f.Child->set_InheritClass(f.Parent);
    TVisualProperty* inherited = f.Child->PropertyByIndex(1);
    // The refusal works in both directions. The child may not drop what it inherited, and a parent
    // with a registered child may neither drop nor add a property, which would put the two lists
    // out of step.
    EXPECT_THROW(inherited->Delete(), fw::EAbort);
    EXPECT_THROW(f.Child->MethodByIndex(0)->Delete(), fw::EAbort);
    EXPECT_THROW(f.Parent->PropertyByIndex(1)->Delete(), fw::EAbort);
    EXPECT_THROW(f.Parent->AddProperty(), fw::EAbort);
    // Counted after the exceptions to show that a refused change leaves both lists whole.
    EXPECT_EQ(f.Child->PropertyCount(), 3);
    EXPECT_EQ(f.Parent->PropertyCount(), 3);
    // Unlike a deletion, a rename of an inherited property is ignored without an exception.
    inherited->set_PropertyName(QStringLiteral("renamed"));
    EXPECT_EQ(inherited->get_PropertyName(), QStringLiteral("B"));
    // The child's own members stay its own to delete.
    f.Child->PropertyByIndex(0)->Delete();
    EXPECT_EQ(f.Names(f.Child), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // Inheritance fields of a method are taken only when they fit.
    TVisualMethod* m = f.Child->MethodByIndex(0);
    // Both writes are dropped silently: "other" is not the parent's name, and the stored position
    // stays 0.
    m->set_InheritClassName(QStringLiteral("other"));
    m->set_InheritMethodID(5);
    EXPECT_EQ(m->get_InheritClassName(), QStringLiteral("汽車"));
    EXPECT_EQ(m->get_InheritMethodID(), 0);
}

TEST(Inheritance, RenamingReachesDirectChildrenOnly) {
    Family f;
    f.Child->set_InheritClass(f.Parent);
    TVisualClass* grandchild = f.Class(QStringLiteral("VisualClass3"), QStringLiteral("跑車"), 450);
    grandchild->set_InheritClass(f.Child);
    // The grandchild copies from the child's list, so it receives "own" as well as the members the
    // child had inherited.
    ASSERT_EQ(f.Names(grandchild), (QStringList{QStringLiteral("own"), QStringLiteral("B"), QStringLiteral("C")}));

    // The child takes the new name although a direct set_PropertyName on its copy would be
    // ignored. The change stops there; the grandchild's copy keeps "B" even though it stems from
    // the same property.
    f.Parent->PropertyByIndex(1)->set_PropertyName(QStringLiteral("B2"));
    EXPECT_EQ(f.Names(f.Child), (QStringList{QStringLiteral("own"), QStringLiteral("B2"), QStringLiteral("C")}));
    EXPECT_EQ(f.Names(grandchild), (QStringList{QStringLiteral("own"), QStringLiteral("B"), QStringLiteral("C")}));
    // The description follows the name on the renamed property itself.
    EXPECT_EQ(f.Parent->PropertyByIndex(1)->get_PropertyDesc(), QStringLiteral("B2"));

    f.Child->set_Class_Name(QStringLiteral("新車"));
    // The parent's entry holds the child's name as text, so renaming the child class has to update
    // it.
    EXPECT_EQ(f.Parent->get_ChildClasses()->Items(0)->getChildClassName(), QStringLiteral("新車"));
}

TEST(Inheritance, ASecondParentOrNoneDetachesTheProperties) {
    Family f;
    TVisualClass* other = f.Class(QStringLiteral("VisualClass3"), QStringLiteral("other"), 450);
    // A class named as its own parent is ignored, which leaves it without any link.
    f.Child->set_InheritClass(f.Child);
    EXPECT_EQ(f.Child->get_InheritClass(), nullptr);
    EXPECT_FALSE(f.Child->get_IsInherited());

    f.Child->set_InheritClass(f.Parent);
    // Changing parents is not a fresh inheritance. The properties go, "own" among them, the
    // inherited method stays, and neither parent lists the child afterwards, yet get_InheritClass
    // answers with the new one.
    f.Child->set_InheritClass(other);
    EXPECT_EQ(f.Child->get_InheritClass(), other);
    EXPECT_TRUE(f.Child->get_IsInherited());
    EXPECT_EQ(f.Child->PropertyCount(), 0);
    EXPECT_EQ(f.Child->MethodCount(), 1);
    EXPECT_EQ(f.Parent->get_ChildClasses()->Count(), 0);
    EXPECT_EQ(other->get_ChildClasses()->Count(), 0);

    // Clearing the parent resets the flag and the pointer but again leaves the method in place.
    f.Child->set_InheritClass(nullptr);
    EXPECT_FALSE(f.Child->get_IsInherited());
    EXPECT_EQ(f.Child->get_InheritClass(), nullptr);
    EXPECT_EQ(f.Child->MethodCount(), 1);
}

TEST(Inheritance, AClassWithChildrenCannotInheritMembers) {
    Family f;
    // An entry in the list is enough to count as having children; no class named "x" exists on the
    // board.
    f.Child->get_ChildClasses()->Add()->setChildClassName(QStringLiteral("x"));
    // The exception comes after the child was entered in the parent's list but before its own link
    // and members changed, which explains the mixed state checked below.
    EXPECT_THROW(f.Child->set_InheritClass(f.Parent), fw::EAbort);
    EXPECT_EQ(f.Child->get_InheritClass(), nullptr);
    EXPECT_FALSE(f.Child->get_IsInherited());
    EXPECT_EQ(f.Child->PropertyCount(), 1);
    EXPECT_EQ(f.Parent->get_ChildClasses()->Count(), 1);  // the registration stays
}

TEST(Inheritance, DeletingTheParentOrTheChildUndoesTheLink) {
    {
        Family f;
        f.Child->set_InheritClass(f.Parent);
        // Removing the child also takes its entry from the parent, which could otherwise go on
        // refusing changes for a class that is gone.
        delete f.Child;
        EXPECT_EQ(f.Parent->get_ChildClasses()->Count(), 0);
    }
    Family f;
    f.Child->set_InheritClass(f.Parent);
    const int components = f.Form->ComponentCount();
    // From here f.Parent dangles, so the remaining checks go through the child and the form.
    delete f.Parent;
    EXPECT_FALSE(f.Child->get_IsInherited());
    EXPECT_EQ(f.Child->get_InheritClass(), nullptr);
    // The child's own property goes along with the inherited ones.
    EXPECT_EQ(f.Child->PropertyCount(), 0);
    EXPECT_EQ(f.Child->MethodCount(), 0);
    // The parent and its five members went; the child's detached method left the form's list.
    EXPECT_EQ(f.Form->ComponentCount(), components - 6 - 1);
}
