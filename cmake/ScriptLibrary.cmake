# The engine-neutral part of the script library, in src/script/: the table
# (names, argument kinds, the object types), the bodies that are not raw,
# the object types' methods, the set-up code every script runs first, what
# ends a game with a script's error, how script files are read and how
# modules are named. It is built without SpiderMonkey's headers,
# which another engine's adapter builds it against too; SpiderMonkey's
# adapter (LibraryAdapter.*) and the raw bodies are the script layer's other
# files. cmake/CheckNeutral.cmake refuses a file here that reaches an engine's
# header.
set(SCRIPT_LIBRARY_HEADERS FileObject.h FunctionLibrary.h ImageObject.h Library.h LibraryCall.h MenuObject.h
                           ModulePaths.h ScriptConstants.h ScriptFailures.h ScriptFile.h SurfaceObject.h)
set(SCRIPT_LIBRARY_SOURCES
    FileObject.cpp
    FunctionLibrary.cpp
    ImageObject.cpp
    LibraryClock.cpp
    LibraryDrawing.cpp
    LibraryEngine.cpp
    LibraryInput.cpp
    LibraryMap.cpp
    LibraryMovement.cpp
    LibraryObjects.cpp
    LibraryPersons.cpp
    LibraryScreen.cpp
    LibraryText.cpp
    MenuObject.cpp
    ModulePaths.cpp
    ScriptConstants.cpp
    ScriptFailures.cpp
    ScriptFile.cpp
    SurfaceObject.cpp)
