#pragma once

/// The editor dialogs of the Kestrova elements and the fields editor.
namespace uwfed {

/// Installs the flow object, package panel and variable editor dialogs as the
/// ones the elements open on a right click at run time, and the fields editor
/// as the dialog datasets open from their DefineFields action; also registers
/// the framework classes their stored forms use. Safe to call more than once.
void RegisterEditors();

}  // namespace uwfed
