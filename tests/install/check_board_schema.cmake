# The JSON of the example board's history holds to docs/board.schema.json,
# checked by Python's jsonschema (Debian's python3-jsonschema); and the
# schema is strict enough to refuse the document with a key spelt as it
# was before version 1 (the records of download.tlx passed over as
# "download").
# -DVIEW=<tallix-view> -DPYTHON=<python3> -DSCHEMA=<the schema>
# -DEXAMPLES=<examples/> -DGOLDEN=<the example board's expected files> -DROOT=<scratch folder>
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${ROOT}")
file(MAKE_DIRECTORY "${ROOT}")
file(COPY "${GOLDEN}/data" DESTINATION "${ROOT}")
file(COPY "${EXAMPLES}/tallix.cfg" DESTINATION "${ROOT}")
execute_process(COMMAND "${VIEW}" --json --config tallix.cfg --output board.json WORKING_DIRECTORY "${ROOT}"
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tallix-view --json ended with ${status}: ${err}")
endif()

set(validate [=[
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1], encoding="utf-8"))
document = json.load(open(sys.argv[2], encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
jsonschema.Draft202012Validator(schema).validate(document)
]=])
function(validate document)
  execute_process(COMMAND "${PYTHON}" -c "${validate}" "${SCHEMA}" "${document}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

validate("${ROOT}/board.json")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example board's JSON does not hold to the schema:\n${out}")
endif()

file(READ "${ROOT}/board.json" json)
string(REGEX REPLACE "(\"skipped\": {\"calls\": [0-9]+, \")downloads" "\\1download" old "${json}")
if(old STREQUAL json)
  message(FATAL_ERROR "no skipped downloads in the JSON:\n${json}")
endif()
file(WRITE "${ROOT}/old.json" "${old}")
validate("${ROOT}/old.json")
if(status EQUAL 0 OR NOT out MATCHES "download")
  message(FATAL_ERROR "the schema takes a document with the old key \"download\" (${status}):\n${out}")
endif()
