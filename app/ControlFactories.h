// Registers the program's control classes with the UI library's control factory, so that layouts can name
// them by class name.
#pragma once

void RegisterControlFactories();
