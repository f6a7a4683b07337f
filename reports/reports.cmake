# The report templates travel inside the module as Qt resources under
# :/reports/<component>.json; a template added to this folder joins them.
file(GLOB zn_report_templates CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.json)
qt_add_resources(zengine "zreports"
  PREFIX "/reports"
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${zn_report_templates})
target_link_libraries(zengine PUBLIC zreport)
