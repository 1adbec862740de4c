#!/bin/sh
# The source folders include only their own layer and the layers below it:
# base < data < search < report < find < cli < app (search stands on nothing but itself); the
# front ends (cli, app, web) skip data/ and report/ and enter find/ through its front door. The
# loading sheet's drawing (sheet/) stands on base/ alone, beside the core, for both front ends.
# Inside search/, each method family (a folder) includes only itself, the shared tools
# (search/shared/) and the vocabulary on top; only the ladder (search/engine.cpp) calls into
# the families, and the layers above enter the engine by its doors alone.
# Usage: layers_test.sh <source root>
cd "$1" || exit 1
status=0
check() {  # folder, then the folders it may include
    folder=$1
    shift
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        for included in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
            case " $* " in
                *" $included "*) ;;
                *) echo "$file includes $included/, a layer it must not use"; status=1 ;;
            esac
        done
    done
}
check base base
check data data base
check search search
for folder in search/*/; do
    check "${folder%/}" search
done
# The engine's families: a folder, then the folders of search/ it may include besides the
# vocabulary on top (search/engine.h, search/problem.h, search/solution_sink.h).
vocabulary="search/engine.h search/problem.h search/solution_sink.h"
family() {
    folder=$1
    shift
    for file in search/"$folder"/*.h search/"$folder"/*.cpp; do
        for included in $(sed -n 's/^#include "\(search\/[a-z_/]*\.h\)".*/\1/p' "$file" | sort -u); do
            case " $vocabulary " in *" $included "*) continue ;; esac
            inner=${included#search/}
            case "$inner" in
                */*) ;;
                *) echo "$file includes $included, which only the ladder may use"; status=1; continue ;;
            esac
            case " $* " in
                *" ${inner%%/*} "*) ;;
                *) echo "$file includes $included, from another family of the engine"; status=1 ;;
            esac
        done
    done
}
family shared shared
family deviation deviation shared
family half_tables half_tables shared
family sum_tables sum_tables shared
family piles piles shared
# Every folder of search/ is a family the lines above know.
for folder in search/*/; do
    case " shared deviation half_tables sum_tables piles " in
        *" $(basename "$folder") "*) ;;
        *) echo "$folder is a family the layers test does not know"; status=1 ;;
    esac
done
# The layers above enter the engine by its doors: the two-pile engine, its sink, and the K-pile
# family's header.
for file in report/*.h report/*.cpp find/*.h find/*.cpp cli/*.h cli/*.cpp app/*.h app/*.cpp; do
    for included in $(sed -n 's/^#include "\(search\/[a-z_/]*\.h\)".*/\1/p' "$file" | sort -u); do
        case "$included" in
            search/engine.h | search/solution_sink.h | search/piles/piles.h) ;;
            *) echo "$file includes $included; the engine is entered by search/engine.h, search/solution_sink.h and search/piles/piles.h"; status=1 ;;
        esac
    done
done
check report report search data base
check find find report search data base
check sheet sheet base
check cli cli find sheet base
check app app cli find sheet base
check web web find base
# A front end (the window, the command line, the page) comes into find/ by its front door only: the commands and the texts shown while
# work runs.
for file in cli/*.h cli/*.cpp app/*.h app/*.cpp web/*.cpp; do
    for included in $(sed -n 's/^#include "\(find\/[a-z_]*\.h\)".*/\1/p' "$file" | sort -u); do
        case "$included" in
            find/commands.h | find/messages.h) ;;
            *) echo "$file includes $included; a front end uses find/commands.h and find/messages.h"; status=1 ;;
        esac
    done
done
exit $status
