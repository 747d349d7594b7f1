# The folders of the house from the top to the bottom: dependencies only ever point down. The
# build's include roots and the include check both read this one list.
set(KV_LAYERS host module screen components settings engine support include platform)
