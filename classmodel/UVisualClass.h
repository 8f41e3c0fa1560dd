#pragma once
// The class-diagram side of the suite in one include: class boxes (TVisualClass)
// with their ordered property and method rows (TPropertyOBJ, TMethodOBJ), the
// list of child classes, inheritance between class boxes, and the class instance
// that keeps a class's property values in a data file of the record store.

#include "classmodel/ChildClass.h"
#include "classmodel/ClassInstance.h"
#include "classmodel/ClassModelRegistration.h"
#include "classmodel/VisualClass.h"
#include "classmodel/VisualMembers.h"
