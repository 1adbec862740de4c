#!/bin/sh
# The source folders include only their own layer and the layers below it:
# base < data < search < report < find < cli < app (search stands on nothing but itself); the
# front ends (cli, app) skip data/ and report/ and enter find/ through its front door. The
# loading sheet's drawing (sheet/) stands on base/ alone, beside the core, for both front ends.
# Usage: layers_test.sh <source root>
cd "$1" || exit 1
status=0
check() {  # folder, then the folders it may include
    folder=$1
    shift
    for file in "$folder"/*.h "$folder"/*.cpp; do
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
check report report search data base
check find find report search data base
check sheet sheet base
check cli cli find sheet base
check app app cli find sheet base
# A front end comes into find/ by its front door only: the commands and the texts shown while
# work runs.
for file in cli/*.h cli/*.cpp app/*.h app/*.cpp; do
    for included in $(sed -n 's/^#include "\(find\/[a-z_]*\.h\)".*/\1/p' "$file" | sort -u); do
        case "$included" in
            find/commands.h | find/messages.h) ;;
            *) echo "$file includes $included; a front end uses find/commands.h and find/messages.h"; status=1 ;;
        esac
    done
done
exit $status
