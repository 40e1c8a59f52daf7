#include "main_form.h"

int main() { return varnholt::gui::runMainForm(); }
