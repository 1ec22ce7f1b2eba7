# Two folders of one library: "lower" may not include "upper" (the include check's fixture).
set(LANTERNS_MODULE_DIRS "upper;lower")
set("LANTERNS_MODULE_OF_upper" fixture)
set("LANTERNS_MODULE_OF_lower" fixture)
set("LANTERNS_FOLDER_RULED_upper" TRUE)
set("LANTERNS_FOLDER_RULED_lower" TRUE)
set("LANTERNS_ALLOWED_upper" "upper;lower")
set("LANTERNS_ALLOWED_lower" "lower")
