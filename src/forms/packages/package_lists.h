// The package lists that carry forms, while the forms are parsed.
#pragma once

#include "forms/ifr/forms_package.h"
#include "forms/records/records.h"

struct PackageListEntry {
  EFI_HII_HANDLE handle = nullptr;
  FormsPackage package;  // empty while the package list is removed
  FormsetGuidRecord formset{};
  Vector<EFI_FORM_ID> formIds;       // sorted
  bool hasPrecompiledPages = false;  // the setup data has pages of a formset with this GUID
  bool parsed = false;               // or its precompiled pages are in use
  bool listed = false;               // it counts in "DynamicPageCount"

  // Describes another package. False without memory.
  [[nodiscard]] bool SetPackage(FormsPackage forms);
  // Keeps only the handle.
  void Clear();
};

// Entries move when one is added; their packages do not.
Vector<PackageListEntry>& PackageLists();
PackageListEntry* FindPackageList(EFI_HII_HANDLE handle);
// Null without memory.
PackageListEntry* AddPackageList(EFI_HII_HANDLE handle, FormsPackage package);

// The first entry whose formset is this one and holds the form, or null.
PackageListEntry* FindPackageListForForm(const FormsetGuidRecord& formset, EFI_FORM_ID formId);

// Every package list of the HII database.
[[nodiscard]] EFI_STATUS ListHiiHandles(Vector<EFI_HII_HANDLE>& handles);

// Takes the class or subclass from a GUID opcode that gives one. True for a subclass.
bool ReadClassOpcode(const IfrOpcode* opcode, FormsetGuidRecord& formset);

// Stores the number of listed formsets where the board's forms can test it.
void WriteDynamicPageCount();
