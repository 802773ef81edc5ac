//# allFunctionsCalledOnLoad
// The program's script runs almost all of its functions before the first frame: this
// first line lets the browser compile them all while the script arrives, off the
// page's own thread, instead of one by one at their first call.
