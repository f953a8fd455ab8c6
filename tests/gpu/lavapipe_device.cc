// SPDX-License-Identifier: MIT

// The renderer's instance and device, pinned to lavapipe, and the device
// objects a frame makes and releases: its buffers, images, modules and quad
// pipelines, its command buffer and the fence of its one submission.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <vulkan/vulkan.h>

#include "tests/gpu/lavapipe_renderer.h"
#include "tests/gpu/lavapipe_state.h"
#include "tests/gpu/vulkan_init.h"

namespace scene_resolution::gpu {

// Brings up a Vulkan 1.3 instance and device on lavapipe and owns the objects a frame makes on it.
// Create checks the driver, and on request the validation layer, before it makes the instance, the
// messenger and the device; the destructor releases them in reverse. The Make methods enter each
// object in the state's lists as soon as it exists, so one ReleaseFrame call also frees a frame
// that stopped halfway. Commands are recorded between BeginCommands and EndAndSubmit, which
// returns only when the device has finished, so results can be read and the frame released after
// it.
std::string VulkanResultText(const char* call, VkResult result) {
  return std::string(call) + " failed: VkResult " +
         std::to_string(static_cast<int>(result));
}

namespace {

constexpr char kValidationLayer[] = "VK_LAYER_KHRONOS_validation";

// The library_path of a loader manifest (driver or layer), or "".
std::string ManifestLibrary(const std::string& manifest_path) {
  std::ifstream in(manifest_path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  const std::size_t key = text.find("\"library_path\"");
  if (key == std::string::npos) return "";
  // A plain text search, not a JSON parser: it takes what stands between the first two quotes
  // after the key's colon, so "library_path": "libx.so" gives libx.so. Escapes are not decoded.
  const std::size_t open = text.find('"', text.find(':', key) + 1);
  const std::size_t close = text.find('"', open + 1);
  // Both are tested because a missing opening quote makes open + 1 wrap to 0, and the second
  // search may then still find a quote.
  if (open == std::string::npos || close == std::string::npos) return "";
  return text.substr(open + 1, close - open - 1);
}

// The loader unloads the driver and the layer in vkDestroyInstance; loaded
// once more here and never unloaded, their allocations stay reachable, so
// LeakSanitizer does not report them as leaks in an unknown module.
void KeepLoaded(const std::string& manifest_path) {
  const std::string library = ManifestLibrary(manifest_path);
  // The handle is dropped on purpose, since nothing may close it. A failed dlopen is ignored: only
  // the leak report depends on it, and the loader loads the library for itself.
  if (!library.empty()) dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE);
}

// Keeps warnings and errors; an error also stops the call it is about
// before the driver runs it (lavapipe may crash on what the layer rejects).
VKAPI_ATTR VkBool32 VKAPI_CALL
CollectMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
               VkDebugUtilsMessageTypeFlagsEXT,
               const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  if ((severity & (VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                   VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)) != 0) {
    // This is the string MessengerInfo put into pUserData. Each message ends with a line feed,
    // even one without text, so an empty string means that nothing was reported.
    auto* messages = static_cast<std::string*>(user);
    *messages += data->pMessage != nullptr ? data->pMessage : "(no text)";
    *messages += '\n';
  }
  // VK_TRUE asks the layer to abandon the call that caused the message; warnings are only recorded
  // and let the call go on.
  return (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) != 0
             ? VK_TRUE
             : VK_FALSE;
}

// The loader must be pinned to lavapipe's manifest, and that manifest name a
// driver library.
bool CheckDriver(std::string* error) {
  // The same precedence as the loader's: VK_ICD_FILENAMES counts only when VK_DRIVER_FILES is
  // unset. The value is then opened as one file name, so a list of several manifests does not pass
  // the check below.
  const char* driver = std::getenv("VK_DRIVER_FILES");
  if (driver == nullptr) driver = std::getenv("VK_ICD_FILENAMES");
  if (driver == nullptr ||
      std::string(driver).find("lvp_icd") == std::string::npos) {
    *error =
        "VK_DRIVER_FILES / VK_ICD_FILENAMES must name lavapipe's lvp_icd "
        "manifest";
    return false;
  }
  if (ManifestLibrary(driver).empty()) {
    *error = std::string("no lavapipe driver: cannot read ") + driver +
             " (Debian package mesa-vulkan-drivers)";
    return false;
  }
  KeepLoaded(driver);
  return true;
}

// Looks the layer up by name before the instance asks for it; otherwise vkCreateInstance would
// fail with no more than a result code. The first enumeration gets the count and the second fills
// the list. A missing layer is an error, not a run without validation.
bool CheckValidationLayer(std::string* error) {
  std::uint32_t count = 0;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> available(count);
  vkEnumerateInstanceLayerProperties(&count, available.data());
  for (const VkLayerProperties& layer : available) {
    if (std::strcmp(layer.layerName, kValidationLayer) == 0) {
      KeepLoaded(kValidationLayerManifest);
      return true;
    }
  }
  *error =
      "no VK_LAYER_KHRONOS_validation (Debian package "
      "vulkan-validationlayers)";
  return false;
}

// Warnings and errors of every type, into `messages`.
VkDebugUtilsMessengerCreateInfoEXT MessengerInfo(std::string* messages) {
  VkDebugUtilsMessengerCreateInfoEXT info{};
  info.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
  info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                         VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                     VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                     VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  info.pfnUserCallback = CollectMessage;
  // Only the address is kept, so the string must stay in place until the instance is destroyed.
  info.pUserData = messages;
  return info;
}

// A Vulkan 1.3 instance; with `messenger`, under the validation layer, which
// reports into it from vkCreateInstance on.
bool CreateInstance(const VkDebugUtilsMessengerCreateInfoEXT* messenger,
                    VkInstance* instance, std::string* error) {
  const char* layers[] = {kValidationLayer};
  const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME};
  // One count serves both arrays: without a messenger it is 0, and neither the layer nor the
  // extension is enabled although the pointers are set.
  const std::uint32_t count = messenger != nullptr ? 1 : 0;
  VkApplicationInfo app{};
  app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  app.pApplicationName = "scene_resolution_gpu_test";
  app.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  // Chained here, the messenger info covers vkCreateInstance and vkDestroyInstance, which a
  // messenger object cannot, as it exists only between the two. A null messenger leaves the chain
  // empty.
  info.pNext = messenger;
  info.pApplicationInfo = &app;
  info.enabledLayerCount = count;
  info.ppEnabledLayerNames = layers;
  info.enabledExtensionCount = count;
  info.ppEnabledExtensionNames = extensions;
  SCENE_VK(vkCreateInstance(&info, nullptr, instance));
  return true;
}

bool CreateMessenger(const VkDebugUtilsMessengerCreateInfoEXT& info,
                     LavapipeRenderer::State& s, std::string* error) {
  // An extension function is not exported by the loader library, so it is looked up through the
  // instance; the result is null when it is not available.
  auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(s.instance, "vkCreateDebugUtilsMessengerEXT"));
  if (create == nullptr ||
      create(s.instance, &info, nullptr, &s.messenger) != VK_SUCCESS) {
    *error = "cannot create the validation messenger";
    return false;
  }
  return true;
}

// The last Vulkan 1.3 llvmpipe device, and its graphics queue family.
bool PickDevice(LavapipeRenderer::State& s, std::string* error) {
  std::uint32_t device_count = 0;
  vkEnumeratePhysicalDevices(s.instance, &device_count, nullptr);
  std::vector<VkPhysicalDevice> devices(device_count);
  vkEnumeratePhysicalDevices(s.instance, &device_count, devices.data());
  for (VkPhysicalDevice candidate : devices) {
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(candidate, &properties);
    // The Vulkan version is checked along with the name because CreateDevice passes the Vulkan 1.3
    // feature structure, which an older device does not know.
    if (std::string(properties.deviceName).find("llvmpipe") !=
            std::string::npos &&
        properties.apiVersion >= VK_API_VERSION_1_3) {
      s.physical_device = candidate;
    }
  }
  if (s.physical_device == VK_NULL_HANDLE) {
    *error = "no Vulkan 1.3 llvmpipe device among " +
             std::to_string(device_count) + " devices";
    return false;
  }
  // Kept in the state, since Allocate searches these memory types for every buffer and image.
  vkGetPhysicalDeviceMemoryProperties(s.physical_device, &s.memory);
  std::uint32_t family_count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(s.physical_device, &family_count,
                                           nullptr);
  std::vector<VkQueueFamilyProperties> families(family_count);
  vkGetPhysicalDeviceQueueFamilyProperties(s.physical_device, &family_count,
                                           families.data());
  // The first family with graphics wins. Its index serves both the device's queue and the command
  // pool of BeginCommands, which must agree for the commands to be submitted.
  for (std::uint32_t i = 0; i < family_count; ++i) {
    if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0) {
      s.queue_family = i;
      return true;
    }
  }
  *error = "lavapipe has no graphics queue";
  return false;
}

// One queue, dynamic rendering on.
bool CreateDevice(LavapipeRenderer::State& s, std::string* error) {
  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue_info{};
  queue_info.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
  queue_info.queueFamilyIndex = s.queue_family;
  queue_info.queueCount = 1;
  queue_info.pQueuePriorities = &priority;
  VkPhysicalDeviceVulkan13Features features13{};
  features13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
  // MakeQuadPipeline names attachment formats instead of a render pass, which is valid only with
  // this feature enabled.
  features13.dynamicRendering = VK_TRUE;
  VkDeviceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  info.pNext = &features13;
  info.queueCreateInfoCount = 1;
  info.pQueueCreateInfos = &queue_info;
  SCENE_VK(vkCreateDevice(s.physical_device, &info, nullptr, &s.device));
  vkGetDeviceQueue(s.device, s.queue_family, 0, &s.queue);
  return true;
}

}  // namespace

std::unique_ptr<LavapipeRenderer> LavapipeRenderer::Create(bool validation,
                                                           std::string* error) {
  // The checks come before any Vulkan object exists, so a missing driver or layer gives a readable
  // text and leaves nothing to release.
  if (!CheckDriver(error)) return nullptr;
  if (validation && !CheckValidationLayer(error)) return nullptr;
  // The state is on the heap before the address of its messages is handed out. Moving the pointer
  // into the renderer below does not move the string, so the callback's pointer stays valid.
  auto state = std::make_unique<State>();
  const VkDebugUtilsMessengerCreateInfoEXT messenger_info =
      MessengerInfo(&state->messages);
  if (!CreateInstance(validation ? &messenger_info : nullptr, &state->instance,
                      error)) {
    return nullptr;
  }
  // From here the destructor releases whatever was made.
  std::unique_ptr<LavapipeRenderer> renderer(
      new LavapipeRenderer(std::move(state)));
  State& s = *renderer->state_;
  // The messenger comes before the device, so that problems in creating the device are reported
  // too. The first step that fails stops the chain, and the renderer's destructor skips the
  // handles that are still null.
  if ((validation && !CreateMessenger(messenger_info, s, error)) ||
      !PickDevice(s, error) || !CreateDevice(s, error)) {
    return nullptr;
  }
  return renderer;
}

LavapipeRenderer::LavapipeRenderer(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

LavapipeRenderer::~LavapipeRenderer() {
  State& s = *state_;
  // The frame's objects belong to the device, and the device and the messenger to the instance, so
  // each goes before its owner. The messages string outlives this body, as the callback may still
  // write to it during vkDestroyInstance.
  s.ReleaseFrame();
  if (s.device != VK_NULL_HANDLE) vkDestroyDevice(s.device, nullptr);
  if (s.messenger != VK_NULL_HANDLE) {
    // Looked up while the instance is still alive, as the lookup needs it.
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(s.instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy != nullptr) destroy(s.instance, s.messenger, nullptr);
  }
  if (s.instance != VK_NULL_HANDLE) vkDestroyInstance(s.instance, nullptr);
}

// The reference points into the state and ends with the renderer, so read or copy it before the
// renderer is released.
const std::string& LavapipeRenderer::validation_messages() const {
  return state_->messages;
}

LavapipeRenderer::State& LavapipeRenderer::state() { return *state_; }

void LavapipeRenderer::State::ReleaseFrame() {
  // Without a device no frame object can exist, and the destructor comes here even when Create
  // failed before making one.
  if (device == VK_NULL_HANDLE) return;
  // The device must be done with the frame by now, which the wait in EndAndSubmit ensures. Objects
  // go before what they are built on: pipelines before their layouts, views before images, and
  // memory last. Command buffers and descriptor sets have no list because they go with their
  // pools.
  if (fence != VK_NULL_HANDLE) vkDestroyFence(device, fence, nullptr);
  if (command_pool != VK_NULL_HANDLE)
    vkDestroyCommandPool(device, command_pool, nullptr);
  for (VkPipeline pipeline : pipelines)
    vkDestroyPipeline(device, pipeline, nullptr);
  for (VkPipelineLayout layout : pipeline_layouts)
    vkDestroyPipelineLayout(device, layout, nullptr);
  for (VkDescriptorPool pool : pools)
    vkDestroyDescriptorPool(device, pool, nullptr);
  for (VkDescriptorSetLayout layout : set_layouts)
    vkDestroyDescriptorSetLayout(device, layout, nullptr);
  for (VkShaderModule module : modules)
    vkDestroyShaderModule(device, module, nullptr);
  for (VkImageView view : views) vkDestroyImageView(device, view, nullptr);
  for (VkImage image : images) vkDestroyImage(device, image, nullptr);
  for (VkBuffer buffer : buffers) vkDestroyBuffer(device, buffer, nullptr);
  for (VkDeviceMemory allocation : allocations)
    vkFreeMemory(device, allocation, nullptr);
  // Cleared so that a second call, such as the destructor's after an earlier release, destroys
  // nothing twice and the next frame starts empty.
  fence = VK_NULL_HANDLE;
  command_pool = VK_NULL_HANDLE;
  pipelines.clear();
  pipeline_layouts.clear();
  pools.clear();
  set_layouts.clear();
  modules.clear();
  views.clear();
  images.clear();
  buffers.clear();
  allocations.clear();
}

// Takes the first memory type that the resource allows and that has all the wanted flags. Bit i of
// memoryTypeBits stands for type i: with bits 101 only types 0 and 2 are tried, and if type 0
// lacks a flag, type 2 is used. The allocation is owned by the state's list; memory_out is only a
// copy of the handle.
bool LavapipeRenderer::State::Allocate(VkMemoryRequirements requirements,
                                       VkMemoryPropertyFlags flags,
                                       VkDeviceMemory* memory_out,
                                       std::string* error) {
  for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
    if ((requirements.memoryTypeBits & (1u << i)) != 0 &&
        (memory.memoryTypes[i].propertyFlags & flags) == flags) {
      const VkMemoryAllocateInfo info =
          vkinit::AllocateInfo(requirements.size, i);
      SCENE_VK(vkAllocateMemory(device, &info, nullptr, memory_out));
      allocations.push_back(*memory_out);
      return true;
    }
  }
  *error = "no suitable memory type";
  return false;
}

bool LavapipeRenderer::State::MakeBuffer(VkDeviceSize size,
                                         VkBufferUsageFlags usage,
                                         VkBuffer* buffer,
                                         VkDeviceMemory* memory_out,
                                         std::string* error) {
  const VkBufferCreateInfo info = vkinit::BufferInfo(size, usage);
  SCENE_VK(vkCreateBuffer(device, &info, nullptr, buffer));
  // Recorded before memory is sought, so the buffer is released even if the allocation or the
  // binding fails.
  buffers.push_back(*buffer);
  VkMemoryRequirements requirements{};
  vkGetBufferMemoryRequirements(device, *buffer, &requirements);
  // Host visible so that Upload and ReadFloats can map it, and host coherent because neither of
  // them flushes or invalidates the mapped range.
  if (!Allocate(requirements,
                VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                    VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                memory_out, error)) {
    return false;
  }
  SCENE_VK(vkBindBufferMemory(device, *buffer, *memory_out, 0));
  return true;
}

bool LavapipeRenderer::State::MakeImage(
    VkFormat format, VkImageAspectFlags aspect, std::uint32_t width,
    std::uint32_t height, VkImageUsageFlags usage, VkImage* image,
    VkImageView* view, std::string* error, VkSampleCountFlagBits samples) {
  VkImageCreateInfo info = vkinit::ImageInfo(format, width, height, usage);
  info.samples = samples;
  SCENE_VK(vkCreateImage(device, &info, nullptr, image));
  images.push_back(*image);
  VkMemoryRequirements requirements{};
  vkGetImageMemoryRequirements(device, *image, &requirements);
  VkDeviceMemory image_memory = VK_NULL_HANDLE;
  // Image memory is not mapped by the host; a target's contents reach it through the readback
  // buffer. The local handle may go out of scope because Allocate has recorded it.
  if (!Allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                &image_memory, error)) {
    return false;
  }
  // The memory must be bound before a view of the image can be made.
  SCENE_VK(vkBindImageMemory(device, *image, image_memory, 0));
  const VkImageViewCreateInfo view_info =
      vkinit::ImageViewInfo(*image, format, aspect);
  SCENE_VK(vkCreateImageView(device, &view_info, nullptr, view));
  views.push_back(*view);
  return true;
}

bool LavapipeRenderer::State::MakeTarget(
    VkFormat format, VkImageAspectFlags aspect, VkImageUsageFlags usage,
    std::uint32_t components, std::uint32_t width, std::uint32_t height,
    RenderTarget* target, std::string* error, VkSampleCountFlagBits samples) {
  target->format = format;
  target->aspect = aspect;
  target->components = components;
  target->samples = samples;
  // Widened to 64 bits before the product, since 65536 by 65536 texels would come to 0 in 32 bits.
  const VkDeviceSize texels = VkDeviceSize{width} * height;
  if (!MakeImage(format, aspect, width, height, usage, &target->image,
                 &target->view, error, samples)) {
    return false;
  }
  // Vulkan cannot copy a multisampled image to a buffer, so such a target gets no readback buffer
  // and must be resolved into a single-sample one to be read. Otherwise the buffer holds one float
  // per component: 64 by 64 texels of 4 components take 65536 bytes.
  return samples != VK_SAMPLE_COUNT_1_BIT ||
         MakeBuffer(texels * components * sizeof(float),
                    VK_BUFFER_USAGE_TRANSFER_DST_BIT, &target->readback,
                    &target->readback_memory, error);
}

bool LavapipeRenderer::State::MakeModule(const SpirvCode& code,
                                         VkShaderModule* module,
                                         std::string* error) {
  VkShaderModuleCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  // Vulkan wants the size in bytes, while the code is held in 32-bit words: 5 words make 20 bytes.
  info.codeSize = code.size() * sizeof(std::uint32_t);
  info.pCode = code.data();
  SCENE_VK(vkCreateShaderModule(device, &info, nullptr, module));
  modules.push_back(*module);
  return true;
}

// Clears capacity bytes, then copies size bytes over the start, so whatever the data does not
// cover reads as zero. The caller must keep size within capacity and capacity within the
// allocation, which is not checked here. The parameter memory hides the state's member of that
// name, the memory properties.
bool LavapipeRenderer::State::Upload(VkDeviceMemory memory, const void* data,
                                     std::size_t size, std::size_t capacity,
                                     std::string* error) {
  void* mapped = nullptr;
  SCENE_VK(vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped));
  std::memset(mapped, 0, capacity);
  // With no bytes to copy, data may be null, which memcpy does not allow even for a size of zero.
  if (size != 0) std::memcpy(mapped, data, size);
  vkUnmapMemory(device, memory);
  return true;
}

bool LavapipeRenderer::State::MakeDescriptorSets(
    const std::vector<VkDescriptorPoolSize>& sizes,
    const std::vector<VkDescriptorSetLayout>& layouts,
    std::vector<VkDescriptorSet>* sets, std::string* error) {
  VkDescriptorPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  // Each call makes a pool of its own for exactly these sets, so sizes must cover the descriptors
  // of all the layouts together. Vulkan requires at least one set, hence at least one layout.
  pool_info.maxSets = static_cast<std::uint32_t>(layouts.size());
  pool_info.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
  pool_info.pPoolSizes = sizes.data();
  VkDescriptorPool pool = VK_NULL_HANDLE;
  SCENE_VK(vkCreateDescriptorPool(device, &pool_info, nullptr, &pool));
  pools.push_back(pool);
  sets->resize(layouts.size());
  VkDescriptorSetAllocateInfo set_info{};
  set_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  set_info.descriptorPool = pool;
  set_info.descriptorSetCount = static_cast<std::uint32_t>(sets->size());
  set_info.pSetLayouts = layouts.data();
  // The sets come back in the order of the layouts: set i has layout i. They are not freed one by
  // one but with the pool.
  SCENE_VK(vkAllocateDescriptorSets(device, &set_info, sets->data()));
  return true;
}

// Call it after EndAndSubmit, when the device has finished writing. The allocation must hold at
// least count floats, which is not checked here, and the vector's former contents are replaced.
bool LavapipeRenderer::State::ReadFloats(VkDeviceMemory memory,
                                         std::size_t count,
                                         std::vector<float>* floats,
                                         std::string* error) {
  void* mapped = nullptr;
  SCENE_VK(vkMapMemory(device, memory, 0, VK_WHOLE_SIZE, 0, &mapped));
  floats->resize(count);
  std::memcpy(floats->data(), mapped, count * sizeof(float));
  vkUnmapMemory(device, memory);
  return true;
}

bool LavapipeRenderer::State::MakeQuadPipeline(const QuadPipelineSetup& setup,
                                               VkPipeline* pipeline,
                                               std::string* error) {
  // Vulkan needs one blend state for each colour attachment, and both arrays are passed with
  // counts of their own below, so unequal lengths are refused before any structure points at them.
  if (setup.blends.size() != setup.colour_formats.size()) {
    *error = "a quad pipeline of " +
             std::to_string(setup.colour_formats.size()) +
             " colour formats and " + std::to_string(setup.blends.size()) +
             " blend states";
    return false;
  }
  VkPipelineShaderStageCreateInfo stages[2] = {
      vkinit::ShaderStage(VK_SHADER_STAGE_VERTEX_BIT, setup.vertex),
      vkinit::ShaderStage(VK_SHADER_STAGE_FRAGMENT_BIT, setup.pixel)};
  // Only the pixel stage is specialised; a null pointer leaves the shader's constants at their
  // defaults.
  stages[1].pSpecializationInfo = setup.pixel_specialization;
  // Left empty: no vertex buffer is bound, so the vertex shader has to produce the corners itself.
  VkPipelineVertexInputStateCreateInfo vertex_input{};
  vertex_input.sType =
      VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
  const VkPipelineInputAssemblyStateCreateInfo assembly =
      vkinit::StripAssembly();
  const VkPipelineViewportStateCreateInfo viewport =
      vkinit::DynamicViewportState();
  const VkPipelineRasterizationStateCreateInfo raster =
      vkinit::FillRasterization();
  VkPipelineMultisampleStateCreateInfo multisample = vkinit::SingleSample();
  // Must equal the sample count of the targets the pipeline draws to, as given to MakeTarget.
  multisample.rasterizationSamples = setup.samples;
  const VkPipelineColorBlendStateCreateInfo blend = vkinit::BlendState(
      static_cast<std::uint32_t>(setup.blends.size()), setup.blends.data());
  // An undefined format stands for a pipeline without a depth attachment, and it is passed on as
  // such in the rendering info below.
  const bool has_depth = setup.depth_format != VK_FORMAT_UNDEFINED;
  const VkPipelineDepthStencilStateCreateInfo depth =
      vkinit::DepthState(has_depth, setup.depth_compare);
  // Neither rectangle is fixed in the pipeline, so one pipeline serves surfaces of different
  // sizes, but the command buffer must set both before it draws.
  const VkDynamicState dynamic_states[2] = {VK_DYNAMIC_STATE_VIEWPORT,
                                            VK_DYNAMIC_STATE_SCISSOR};
  const VkPipelineDynamicStateCreateInfo dynamic =
      vkinit::DynamicStates(2, dynamic_states);
  VkPipelineRenderingCreateInfo rendering{};
  rendering.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
  rendering.colorAttachmentCount =
      static_cast<std::uint32_t>(setup.colour_formats.size());
  rendering.pColorAttachmentFormats = setup.colour_formats.data();
  rendering.depthAttachmentFormat = setup.depth_format;
  VkGraphicsPipelineCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
  // Takes the place of a render pass, which stays null. The formats here must match those of the
  // attachments that rendering is begun with.
  info.pNext = &rendering;
  info.stageCount = 2;
  info.pStages = stages;
  info.pVertexInputState = &vertex_input;
  info.pInputAssemblyState = &assembly;
  info.pViewportState = &viewport;
  info.pRasterizationState = &raster;
  info.pMultisampleState = &multisample;
  info.pDepthStencilState = &depth;
  info.pColorBlendState = &blend;
  info.pDynamicState = &dynamic;
  info.layout = setup.layout;
  SCENE_VK(vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr,
                                     pipeline));
  pipelines.push_back(*pipeline);
  return true;
}

// Makes the frame's command pool and one buffer from it, and leaves that buffer recording. The
// state has room for one pool, so call this once a frame, with ReleaseFrame before the next.
bool LavapipeRenderer::State::BeginCommands(VkCommandBuffer* commands,
                                            std::string* error) {
  VkCommandPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  pool_info.queueFamilyIndex = queue_family;
  SCENE_VK(vkCreateCommandPool(device, &pool_info, nullptr, &command_pool));
  VkCommandBufferAllocateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  info.commandPool = command_pool;
  info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  info.commandBufferCount = 1;
  SCENE_VK(vkAllocateCommandBuffers(device, &info, commands));
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  // The buffer is submitted once and then goes with its pool, so it is never recorded again or
  // reused.
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  SCENE_VK(vkBeginCommandBuffer(*commands, &begin));
  return true;
}

bool LavapipeRenderer::State::EndAndSubmit(VkCommandBuffer commands,
                                           std::string* error) {
  SCENE_VK(vkEndCommandBuffer(commands));
  VkFenceCreateInfo fence_info{};
  fence_info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  // Created unsignalled, so the wait below ends only through this submission. Like the command
  // pool it is a single handle, which ReleaseFrame destroys and resets.
  SCENE_VK(vkCreateFence(device, &fence_info, nullptr, &fence));
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &commands;
  SCENE_VK(vkQueueSubmit(queue, 1, &submit, fence));
  // Waits without a time limit. After it the readback buffers can be mapped and the frame's
  // objects destroyed, as no submitted work uses them any more.
  SCENE_VK(vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX));
  return true;
}

}  // namespace scene_resolution::gpu
