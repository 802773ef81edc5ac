#pragma once
// The login sequence and its dialogs: student names and table number, and the
// instructor's password leading to the start-up options.
namespace zelt {

class MainWindow;

// Runs the whole login sequence on the main window's names, table number and options.
void RunLogin(MainWindow& main);

}  // namespace zelt
