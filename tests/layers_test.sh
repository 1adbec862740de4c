#!/bin/sh
# The source folders include only their own layer and the layers below it:
# base < data < search < report < find < cli < app (search stands on nothing but itself).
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
check cli cli find data base
check app app cli find data base
exit $status
