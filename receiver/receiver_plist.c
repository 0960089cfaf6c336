#include "receiver/receiver_plist.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#define DEFAULT_LIBRARY "libplist-2.0.so.3"

static void* library_handle;
static int bound;
static receiver_plist_binding binding;
static char library_file[512] = DEFAULT_LIBRARY;

static void free_string(char* value) {
    free(value);
}

/* The entries in the binding's order; libplist 2.2 lacks plist_free_string_val, which is free(). */
static const char* const entry_names[] = {
    "plist_from_bin",       "plist_new_dict",     "plist_dict_get_size", "plist_get_string_val",
    "plist_get_real_val",   "plist_dict_get_item", "plist_free",         NULL,
    "plist_to_xml",         "plist_dict_new_iter", "plist_dict_next_item", "plist_get_data_val",
    "plist_array_get_size", "plist_array_get_item", "plist_get_node_type", "plist_get_uint_val",
    "plist_to_bin",         "plist_from_xml",     "plist_get_bool_val",
};

_Static_assert(sizeof entry_names / sizeof entry_names[0] * sizeof(void (*)(void)) == sizeof(receiver_plist_binding),
               "one name per entry");

int receiver_plist_init(void) {
    if (bound) {
        return 1;
    }
    void* handle = dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        return 0;
    }
    receiver_plist_binding resolved;
    void (**entries)(void) = (void (**)(void))&resolved;
    for (size_t i = 0; i < sizeof entry_names / sizeof entry_names[0]; i++) {
        if (entry_names[i] == NULL) {
            entries[i] = (void (*)(void))free_string;
            continue;
        }
        void* symbol = dlsym(handle, entry_names[i]);
        if (symbol == NULL) {
            dlclose(handle);
            return 0;
        }
        memcpy(&entries[i], &symbol, sizeof symbol);
    }
    binding = resolved;
    library_handle = handle;
    bound = 1;
    return 1;
}

const receiver_plist_binding* receiver_plist(void) {
    return bound ? &binding : NULL;
}

void receiver_plist_set_library_file(const char* file) {
    const char* name = file != NULL ? file : DEFAULT_LIBRARY;
    strncpy(library_file, name, sizeof library_file - 1);
    library_file[sizeof library_file - 1] = '\0';
}

void receiver_plist_unbind(void) {
    if (bound) {
        dlclose(library_handle);
        library_handle = NULL;
        bound = 0;
        memset(&binding, 0, sizeof binding);
    }
}

char* receiver_plist_xml_to_bin(const char* xml, uint32_t* length) {
    *length = 0;
    if (!bound || xml == NULL) {
        return NULL;
    }
    plist_t root = NULL;
    binding.plist_from_xml(xml, (uint32_t)strlen(xml), &root);
    if (root == NULL) {
        return NULL;
    }
    char* bin = NULL;
    binding.plist_to_bin(root, &bin, length);
    binding.plist_free(root);
    return bin;
}
